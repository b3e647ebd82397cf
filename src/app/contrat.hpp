#pragma once
// The contract between the core and the page: every feature's commands (each declared once, in the
// feature's `contrat.hpp`) and every event the core sends with its payload. The generator writes the
// page's types from it (outils/generer_contrat.cpp); the program checks what it sends against it when
// asked to (QIV_CONTRAT_VERIFIER=1), and tests always do.

#include "lib/contrat/declaration.hpp"

const contrat::Contrat& contrat_page();
