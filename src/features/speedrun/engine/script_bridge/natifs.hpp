#pragma once
// The native functions the scripts reach the game, the files and the environment through, registered
// as globals of the script context with their declared lengths: `print` (0), `__natif_deref` (5),
// `__natif_file_exists` (1), `__natif_file_read` (1), `__natif_sigscan` (4), `__app_dir` (0),
// `__local_appdata` (0). Only `print` throws (when its argument's ToString does); an exception raised
// while a native reads an argument makes that argument count as missing.

#include <cstdint>
#include <filesystem>

#include "features/speedrun/engine/script_bridge/contexte_js.hpp"

namespace speedrun {

// The largest file `__natif_file_read` returns and the longest list a native reads from a script.
inline constexpr std::uint64_t taille_max_fichier_script = 16ull << 20;
inline constexpr std::uint64_t longueur_max_liste = 1u << 16;

// Scripts are downloaded code: the file natives read only inside the folder of the script being run (set
// by the engine when it loads one, per thread) and the folder of the attached game's program; any other
// path is refused as missing, so a script cannot copy a key or a token into the log.
void definir_dossier_script(std::filesystem::path dossier);
bool fichier_lisible_par_script(const std::filesystem::path& chemin);

void enregistrer_print(ContexteJs& contexte);
// Every native but `print`, in their order.
void enregistrer_natifs(ContexteJs& contexte);

// The conversions of script numbers the natives apply: truncation toward zero, then clamping; NaN is 0.
std::int32_t vers_i32(double valeur);
std::uint64_t vers_u64(double valeur);
std::uint8_t vers_octet(double valeur);

}  // namespace speedrun
