#pragma once
// The contract between the core and the page: the answer of every command of the catalogue, the page's
// type of its JSON arguments, and every event the core sends with its payload. The generator writes the
// page's types from it (outils/generer_contrat.cpp); the registry's bodies are checked against it.

#include "lib/contrat/declaration.hpp"

const contrat::Contrat& contrat_page();
