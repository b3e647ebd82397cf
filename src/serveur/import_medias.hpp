#pragma once
// What enters the media folder: the checks a local file passes before it is copied there, under the
// unique name every file written there gets. The media import and the music import apply them with their
// own accepted types, size limit and texts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/contrat/forme.hpp"
#include "lib/resultat.hpp"

namespace medias {

// One kind of import. The texts are format strings: `refus_extension` takes the lower-cased extension
// and the accepted list, `trop_volumineux` the size and the limit in MiB, `echec_copie` the system's text.
struct ReglesImport {
    std::span<const std::string_view> extensions;  // lower case, in the order the refusal lists them
    std::uint64_t taille_max = 0;                   // bytes, inclusive
    std::string_view refus_extension;
    std::string_view trop_volumineux;
    std::string_view echec_copie;
};

// A file copied into the media folder: its new name there and the source's own file name.
struct FichierImporte {
    std::string nom_unique;
    std::string nom_original;
};
BOOST_DESCRIBE_STRUCT(FichierImporte, (), (nom_unique, nom_original))

// The canonical path of an acceptable file, or the French reason it is refused. The extension is checked
// on the path given and again on the file it leads to: a link named like a media file to a file of
// another kind is refused.
Resultat<std::filesystem::path> valider_chemin_import(std::string_view chemin, const ReglesImport& regles);

// Checks `chemin_source` and copies it into `dossier_medias` under a new name.
Resultat<FichierImporte> importer_dans_medias(std::string_view chemin_source, const std::filesystem::path& dossier_medias,
                                              const ReglesImport& regles);

// 32 lower-case hexadecimal digits of a random version-4 UUID, then "." and `extension` (case kept);
// the digits alone without an extension.
std::string generer_nom_media(std::string_view extension);

// The text after the last dot of the path's file name; nothing for a name without a dot, one whose only
// dot leads (".mp4") and ".."; empty for a name ending with a dot.
std::optional<std::string> extension_de(std::string_view chemin);

// Whether a file lies on a network file system (NFS, SMB/CIFS…): such files are not imported.
bool sur_systeme_de_fichiers_reseau(const std::filesystem::path& chemin);

}  // namespace medias
