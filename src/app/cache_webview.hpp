#pragma once
// After a change of version the web view's data folder is emptied, so an updated page never runs
// against the caches and storage layout of the previous one.

#include <filesystem>
#include <functional>
#include <system_error>

inline constexpr std::string_view nom_marqueur_version = "cache_version.txt";
inline constexpr std::string_view nom_dossier_webview = "EBWebView";

using SuppressionDossier = std::function<std::error_code(const std::filesystem::path&)>;

// Deletes a folder with everything in it (the default way).
std::error_code supprimer_recursivement(const std::filesystem::path& chemin);

// Compares the version marker of `dossier` with the program's version; when they differ, deletes the web
// view's data folder there (entry by entry if the whole delete fails) and writes the version back.
void reinitialiser_cache_webview(const std::filesystem::path& dossier,
                                 const SuppressionDossier& supprimer = supprimer_recursivement);
