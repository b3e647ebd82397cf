#pragma once
// The overlay server's rules that do not depend on the HTTP library: which origins may call it, how a
// request path maps to a file below a served folder, ranges, validators and the media type guard.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regles_http {

// The app's own page origin (the main window's custom scheme).
inline constexpr std::string_view origine_application = "qiv://localhost";

// Origins whose pages may read the server's answers and open its WebSockets: the server's own two
// loopback origins and the app's page origin.
std::vector<std::string> origines_autorisees(std::uint16_t port);

// A WebSocket upgrade or a cross-origin answer: allowed without an Origin header (OBS's source, local
// tools) or with one of the list.
bool origine_acceptee(const std::vector<std::string>& origines, std::optional<std::string_view> origine);

// The Host header of a request to the server: only the names it is reached by on this machine
// ("127.0.0.1", "localhost", "[::1]") with its own port. A page of another site whose name was made to
// resolve to 127.0.0.1 (DNS rebinding) still sends its own name, and is refused.
bool hote_accepte(std::optional<std::string_view> hote, std::uint16_t port);

inline constexpr std::string_view entete_vary = "Origin, Access-Control-Request-Method, Access-Control-Request-Headers";
inline constexpr std::string_view methodes_autorisees = "GET,POST";
inline constexpr std::string_view entetes_autorises = "content-type";
inline constexpr std::size_t limite_corps = 5 * 1024 * 1024;

// Percent-decoding of a path ("%2e" → "."); nothing for a malformed escape or a decoded NUL byte.
std::optional<std::string> decoder_pourcent(std::string_view chemin);

enum class IssueChemin { fichier, absent, refuse };
struct CheminResolu {
    IssueChemin issue = IssueChemin::absent;
    std::filesystem::path fichier;  // canonical, below the folder, a regular file
};
// Maps a request path (the part after the route's prefix, query removed, still percent-encoded) to a
// regular file below `dossier`. A directory stands for its "index.html". A path with a ".." segment or a
// bad escape is refused; a file whose real location (links resolved) is outside the folder is absent.
CheminResolu resoudre(const std::filesystem::path& dossier, std::string_view chemin_requete);

// Single byte ranges ("bytes=a-b", "bytes=a-", "bytes=-n"). Several ranges or another unit: none
// (the whole file is served).
struct Plage {
    std::uint64_t debut = 0;
    std::uint64_t longueur = 0;
};
enum class IssuePlage { aucune, plage, insatisfiable };
struct LecturePlage {
    IssuePlage issue = IssuePlage::aucune;
    Plage plage;
};
LecturePlage lire_plage(std::string_view entete, std::uint64_t taille);

// Validators of a served file.
std::string etiquette(std::uint64_t taille, std::filesystem::file_time_type modification);
std::string date_http(std::chrono::system_clock::time_point instant);
std::optional<std::chrono::system_clock::time_point> lire_date_http(std::string_view texte);
std::chrono::system_clock::time_point en_horloge_systeme(std::filesystem::file_time_type t);

// If-None-Match / If-Modified-Since: the client's copy is current.
bool copie_a_jour(std::optional<std::string_view> si_aucune_correspondance,
                  std::optional<std::string_view> si_modifie_depuis, std::string_view etiquette_fichier,
                  std::chrono::system_clock::time_point modification);
// If-Range: a range applies only while the validator still matches.
bool plage_valide(std::optional<std::string_view> si_plage, std::string_view etiquette_fichier,
                  std::chrono::system_clock::time_point modification);

// The type a served file goes out with, from its extension; "application/octet-stream" when unknown.
std::string_view type_par_extension(const std::filesystem::path& fichier);

// Only images, videos and sounds leave the media folder.
bool type_medias_autorise(std::string_view type);

// HTML answers are never cached: the overlay page must reload fresh in OBS.
bool sans_cache(std::string_view type);

// A client's JSON text (a POST to "/etat", a "/costream" message) written back compact with object
// members sorted by key, in one pass without building a tree; nothing when it is not JSON or nests
// deeper than 512 levels (writing it back would recurse past the stack).
std::optional<std::string> json_client_normalise(std::string_view texte_json);

}  // namespace regles_http
