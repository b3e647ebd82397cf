#pragma once
// Openverse, the picture search behind the wallpaper card: where the requests go, how the query travels,
// how a reply becomes the page's records, and the checks on the pictures the results point to.
//   QIV_OPENVERSE_BASE  (default "https://api.openverse.org"): an https address without query or
//   fragment; a value that does not qualify is ignored (one warning) and the default is used.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace medias {

inline constexpr std::string_view variable_base_openverse = "QIV_OPENVERSE_BASE";
inline constexpr std::string_view base_openverse_defaut = "https://api.openverse.org";

inline constexpr std::uint64_t taille_max_thumbnail = 5'242'880;  // 5 MiB, inclusive
inline constexpr std::uint64_t taille_max_wallpaper = 524'288'000;  // 500 MiB, inclusive

// Read at each call, so that a test may point one run at its fake; no trailing slash.
std::string base_openverse();
// What an overriding base must look like; the accepted form without its trailing slashes.
std::optional<std::string> base_openverse_acceptable(std::string_view valeur);

// "Tessaron/0.1 ({contact address of the project})"
std::string user_agent_openverse();

// One character of the query: ASCII letters and digits, "-", ".", "_", "~" and the other Unicode letters
// and digits stay as they are; anything else becomes "%XX" per UTF-8 byte (upper-case hexadecimal).
std::string encoder_caractere_url(std::string_view caractere);
std::string encoder_requete_openverse(std::string_view requete);

// "{base}/v1/images/?q=…&license_type=commercial,modification&aspect_ratio=wide&size=large&extension=jpg,png&page_size=12&page={page}"
std::string url_recherche_openverse(std::string_view base, std::string_view requete, std::uint32_t page);

// One result as the page receives it.
struct ImageOpenverse {
    std::string id;
    std::string thumbnail;
    std::string url;
    std::string titre;
    std::string createur;
    std::string createur_url;
    std::string licence;
    std::string licence_version;
    std::string licence_url;
    std::string attribution;
    std::string page_source;
    std::uint64_t largeur = 0;
    std::uint64_t hauteur = 0;
};
BOOST_DESCRIBE_STRUCT(ImageOpenverse, (),
                      (id, thumbnail, url, titre, createur, createur_url, licence, licence_version, licence_url,
                       attribution, page_source, largeur, hauteur))

// The answer of rechercher_images_openverse.
struct PageOpenverse {
    std::vector<ImageOpenverse> resultats;
    std::uint64_t total = 0;
    std::uint64_t pageCount = 0;
};
BOOST_DESCRIBE_STRUCT(PageOpenverse, (), (resultats, total, pageCount))

// Texts only from JSON strings, sizes only from non-negative integers, defaults otherwise; anything but
// an object gives every default.
ImageOpenverse convertir_resultat_openverse(const Json& resultat);

// From a parsed reply of any shape.
PageOpenverse convertir_reponse_openverse(const Json& reponse);

// The first `nombre` characters of a text (UTF-8; an invalid byte counts as one).
std::string premiers_caracteres(std::string_view texte, std::size_t nombre);

// The type a thumbnail travels under in its data URI: the whole Content-Type (parameters kept) when it is
// visible ASCII and tabs, else "image/jpeg". Only pictures are handed on: another type, or a value that
// would break out of the data URI (a comma), is refused with the French text.
Resultat<std::string> type_thumbnail(std::optional<std::string_view> type_contenu);

// The check of a downloaded picture's head: a Content-Type, when one is given, must name a picture.
std::optional<std::string> refus_type_wallpaper(std::optional<std::string_view> type_contenu);

// The extension a downloaded picture is saved under: the display name's suffix when it is one of the
// wallpaper extensions (png, jpg, jpeg, webp, gif; lower-cased), else the address's file name's, else
// "jpg". A title such as "Mt. Fuji" or "Version 2.0" thus still downloads.
std::string extension_wallpaper(std::string_view nom_fichier, std::string_view url);

}  // namespace medias
