#pragma once
// The setup step: run once by the host on the main thread when its event loop is ready and the main
// window exists. It registers the vault plugin (with the salt file of the local data folder), picks the
// page folder the overlay server serves from disk, starts that server (the main thread waits for the
// start), and registers it as the fourth shared state.

#include <filesystem>
#include <optional>

#include "lib/commandes/etats.hpp"
#include "lib/resultat.hpp"
#include "lib/runtime.hpp"

class AppHandle;

Resultat<void> configurer_app(AppHandle& app, Etats& etats, Runtime& runtime);

// The first existing folder among the resource folder's "dist", "_up_/dist" and
// "../share/qiv-dashboard/dist"; nothing when none is a folder (or the resource folder is unknown).
std::optional<std::filesystem::path> choisir_dossier_pages(const std::optional<std::filesystem::path>& ressources);
