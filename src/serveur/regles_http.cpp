#include "serveur/regles_http.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <ctime>

#include <fmt/format.h>

#include "lib/json_normalise.hpp"
#include "lib/plage_octets.hpp"
#include "lib/pourcent.hpp"
#include "lib/type_contenu.hpp"

namespace regles_http {

namespace {

// Host names compare without regard to case.
bool est_localhost(std::string_view nom) {
    constexpr std::string_view localhost = "localhost";
    return nom.size() == localhost.size() &&
           std::ranges::equal(nom, localhost, [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::vector<std::string> origines_autorisees(std::uint16_t port) {
    return {fmt::format("http://127.0.0.1:{}", port), fmt::format("http://localhost:{}", port),
            std::string(origine_application)};
}

bool origine_acceptee(const std::vector<std::string>& origines, std::optional<std::string_view> origine) {
    if (!origine) return true;
    return std::ranges::find(origines, *origine) != origines.end();
}

bool hote_accepte(std::optional<std::string_view> hote, std::uint16_t port) {
    if (!hote) return false;
    const auto deux_points = hote->rfind(':');
    if (deux_points == std::string_view::npos) return false;
    const auto nom = hote->substr(0, deux_points);
    const auto chiffres = hote->substr(deux_points + 1);
    if (chiffres != std::to_string(port)) return false;
    return nom == "127.0.0.1" || nom == "[::1]" || est_localhost(nom);
}

namespace {

std::string_view sans_espaces(std::string_view texte) {
    while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t')) texte.remove_prefix(1);
    while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\t')) texte.remove_suffix(1);
    return texte;
}

std::optional<std::uint64_t> lire_entier(std::string_view texte) {
    if (texte.empty() || !std::ranges::all_of(texte, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint64_t valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
    return valeur;
}

bool est_sous(const std::filesystem::path& racine, const std::filesystem::path& chemin) {
    auto r = racine.begin();
    auto c = chemin.begin();
    for (; r != racine.end(); ++r, ++c) {
        if (r->empty()) continue;  // a trailing separator
        if (c == chemin.end() || *r != *c) return false;
    }
    return true;
}

constexpr std::array<std::string_view, 7> jours = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> mois = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::chrono::system_clock::time_point a_la_seconde(std::chrono::system_clock::time_point t) {
    return std::chrono::time_point_cast<std::chrono::seconds>(t);
}

}  // namespace

std::optional<std::string> decoder_pourcent(std::string_view chemin) {
    auto decode = pourcent::decoder_strict(chemin);
    if (decode && decode->find('\0') != std::string::npos) return std::nullopt;
    return decode;
}

CheminResolu resoudre(const std::filesystem::path& dossier, std::string_view chemin_requete) {
    const auto decode = decoder_pourcent(chemin_requete);
    if (!decode) return {IssueChemin::refuse, {}};
    std::filesystem::path relatif;
    std::string_view reste = *decode;
    while (!reste.empty()) {
        const auto barre = reste.find('/');
        const auto segment = reste.substr(0, barre);
        reste = barre == std::string_view::npos ? std::string_view() : reste.substr(barre + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") return {IssueChemin::refuse, {}};
        relatif /= std::string(segment);
    }

    std::error_code ec;
    const auto racine = std::filesystem::canonical(dossier, ec);
    if (ec) return {IssueChemin::absent, {}};
    auto candidat = racine / relatif;
    if (std::filesystem::is_directory(candidat, ec)) candidat /= "index.html";
    const auto reel = std::filesystem::canonical(candidat, ec);
    if (ec || !est_sous(racine, reel)) return {IssueChemin::absent, {}};
    if (!std::filesystem::is_regular_file(reel, ec)) return {IssueChemin::absent, {}};
    return {IssueChemin::fichier, reel};
}

LecturePlage lire_plage(std::string_view entete, std::uint64_t taille) {
    const auto demande = plage_octets::lire_plage(entete, static_cast<std::size_t>(taille));
    if (!demande.presente) return {};
    if (!demande.satisfiable) return {IssuePlage::insatisfiable, {}};
    return {IssuePlage::plage, {demande.plage.debut, demande.plage.fin - demande.plage.debut + 1}};
}

std::chrono::system_clock::time_point en_horloge_systeme(std::filesystem::file_time_type t) {
    return a_la_seconde(std::chrono::file_clock::to_sys(t));
}

std::string etiquette(std::uint64_t taille, std::filesystem::file_time_type modification) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(modification.time_since_epoch()).count();
    return fmt::format("\"{:x}-{:x}\"", taille, static_cast<std::uint64_t>(ns));
}

std::string date_http(std::chrono::system_clock::time_point instant) {
    const std::time_t t = std::chrono::system_clock::to_time_t(instant);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} GMT", jours[static_cast<std::size_t>(utc.tm_wday)],
                       utc.tm_mday, mois[static_cast<std::size_t>(utc.tm_mon)], utc.tm_year + 1900, utc.tm_hour,
                       utc.tm_min, utc.tm_sec);
}

std::optional<std::chrono::system_clock::time_point> lire_date_http(std::string_view texte) {
    // "Sun, 06 Nov 1994 08:49:37 GMT", the one form that HTTP/1.1 senders generate.
    texte = sans_espaces(texte);
    if (texte.size() != 29 || texte.substr(3, 2) != ", " || texte.substr(25) != " GMT") return std::nullopt;
    const auto nombre = [&](std::size_t pos, std::size_t n) { return lire_entier(texte.substr(pos, n)); };
    const auto jour = nombre(5, 2);
    const auto annee = nombre(12, 4);
    const auto heure = nombre(17, 2);
    const auto minute = nombre(20, 2);
    const auto seconde = nombre(23, 2);
    const auto m = std::ranges::find(mois, texte.substr(8, 3));
    if (!jour || !annee || !heure || !minute || !seconde || m == mois.end()) return std::nullopt;
    std::tm utc{};
    utc.tm_mday = static_cast<int>(*jour);
    utc.tm_mon = static_cast<int>(m - mois.begin());
    utc.tm_year = static_cast<int>(*annee) - 1900;
    utc.tm_hour = static_cast<int>(*heure);
    utc.tm_min = static_cast<int>(*minute);
    utc.tm_sec = static_cast<int>(*seconde);
    return std::chrono::system_clock::from_time_t(timegm(&utc));
}

bool copie_a_jour(std::optional<std::string_view> si_aucune_correspondance,
                  std::optional<std::string_view> si_modifie_depuis, std::string_view etiquette_fichier,
                  std::chrono::system_clock::time_point modification) {
    if (si_aucune_correspondance) {
        std::string_view reste = *si_aucune_correspondance;
        while (!reste.empty()) {
            const auto virgule = reste.find(',');
            auto etiquette_client = sans_espaces(reste.substr(0, virgule));
            reste = virgule == std::string_view::npos ? std::string_view() : reste.substr(virgule + 1);
            if (etiquette_client == "*") return true;
            if (etiquette_client.starts_with("W/")) etiquette_client.remove_prefix(2);
            if (etiquette_client == etiquette_fichier) return true;
        }
        return false;
    }
    if (si_modifie_depuis) {
        const auto date = lire_date_http(*si_modifie_depuis);
        return date && a_la_seconde(modification) <= *date;
    }
    return false;
}

bool plage_valide(std::optional<std::string_view> si_plage, std::string_view etiquette_fichier,
                  std::chrono::system_clock::time_point modification) {
    if (!si_plage) return true;
    const auto valeur = sans_espaces(*si_plage);
    if (valeur.starts_with('"')) return valeur == etiquette_fichier;
    if (valeur.starts_with("W/")) return false;
    const auto date = lire_date_http(valeur);
    return date && a_la_seconde(modification) == *date;
}

std::string_view type_par_extension(const std::filesystem::path& fichier) {
    const auto type = type_contenu::depuis_extension(fichier.filename().string());
    return type.empty() ? std::string_view("application/octet-stream") : type;
}

bool type_medias_autorise(std::string_view type) {
    return type.starts_with("image/") || type.starts_with("video/") || type.starts_with("audio/");
}

bool sans_cache(std::string_view type) { return type.starts_with("text/html"); }

std::optional<std::string> json_client_normalise(std::string_view texte_json) {
    return normaliser_json(texte_json, 512);
}

}  // namespace regles_http
