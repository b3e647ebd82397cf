#pragma once
// The desktop's application list, for the launcher card: the XDG desktop entries of the user and of the
// system (applications/ under XDG_DATA_HOME, then under each folder of XDG_DATA_DIRS), as the desktop's
// own menus show them: an entry of the user hides the system's entry of the same id, hidden entries
// (Hidden, NoDisplay, a TryExec program that is not installed) are left out.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"

namespace lancement_applications {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::lancement_applications";

struct ApplicationWindows {
    std::string nom;         // Name (in the user's language), else the file name without ".desktop"
    std::string chemin;      // the desktop entry's path
    std::string executable;  // the program's file name from Exec, else `nom`
};
BOOST_DESCRIBE_STRUCT(ApplicationWindows, (), (nom, chemin, executable))

// applications/ under XDG_DATA_HOME (else HOME/.local/share), then under each folder of XDG_DATA_DIRS
// (else /usr/local/share and /usr/share), in that order.
std::vector<std::filesystem::path> dossiers_menu_demarrer();

// Appends the entries of `dossier` and its sub-folders (depth first, names in byte order) whose id was not
// seen in an earlier folder; every id met is added to `ids_vus`, shown or not.
void scanner_dossier_applications(const std::filesystem::path& dossier, std::set<std::string>& ids_vus,
                                  std::vector<ApplicationWindows>& liste);

// The program's file name from an Exec value: its first word unquoted, past `env` and its settings,
// without field codes; none when there is no program.
std::optional<std::string> executable_depuis_exec(std::string_view exec);

// Order of the Unicode lower-case forms of `nom`, byte by byte.
bool comparer_noms_applications(const ApplicationWindows& a, const ApplicationWindows& b);
// Drops each record whose nom and chemin equal those of the record kept just before it.
void dedoublonner_applications(std::vector<ApplicationWindows>& liste);

// The whole list from these folders, sorted (stable) and without neighbouring duplicates.
std::vector<ApplicationWindows> lister_applications(const std::vector<std::filesystem::path>& dossiers);

}  // namespace lancement_applications
