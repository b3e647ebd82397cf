#include "features/speedrun/asl/lss/parser_lss.hpp"

#include <charconv>
#include <fmt/format.h>

#include "features/speedrun/asl/lss/entites_xml.hpp"
#include "lib/caracteres/caracteres.hpp"

namespace speedrun {
namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";

char minuscule(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first place at or after `depuis` where `motif` stands, ASCII letter case ignored.
std::size_t chercher(std::string_view texte, std::string_view motif, std::size_t depuis = 0) {
    if (motif.empty()) return depuis <= texte.size() ? depuis : std::string_view::npos;
    for (std::size_t i = depuis; i + motif.size() <= texte.size(); ++i) {
        std::size_t k = 0;
        while (k < motif.size() && minuscule(texte[i + k]) == minuscule(motif[k])) ++k;
        if (k == motif.size()) return i;
    }
    return std::string_view::npos;
}

std::size_t compter(std::string_view texte, std::string_view motif) {
    std::size_t n = 0;
    for (auto i = chercher(texte, motif); i != std::string_view::npos; i = chercher(texte, motif, i + 1)) ++n;
    return n;
}

std::string nom_lisible(std::string_view texte, std::string_view balise) {
    const auto brut = extraire_balise(texte, balise);
    return brut ? decoder_entites_xml(caracteres::rogner(*brut)) : std::string();
}

// "1.5", "-2", ".5", "5.", "1e3": a decimal number with nothing else around it.
std::optional<double> lire_decimal(std::string_view champ) {
    bool negatif = false;
    if (!champ.empty() && (champ[0] == '+' || champ[0] == '-')) {
        negatif = champ[0] == '-';
        champ.remove_prefix(1);
    }
    std::size_t i = 0;
    std::size_t chiffres = 0;
    while (i < champ.size() && champ[i] >= '0' && champ[i] <= '9') ++i, ++chiffres;
    if (i < champ.size() && champ[i] == '.') {
        ++i;
        while (i < champ.size() && champ[i] >= '0' && champ[i] <= '9') ++i, ++chiffres;
    }
    if (chiffres == 0) return std::nullopt;
    if (i < champ.size() && (champ[i] == 'e' || champ[i] == 'E')) {
        ++i;
        if (i < champ.size() && (champ[i] == '+' || champ[i] == '-')) ++i;
        const std::size_t debut_exposant = i;
        while (i < champ.size() && champ[i] >= '0' && champ[i] <= '9') ++i;
        if (i == debut_exposant) return std::nullopt;
    }
    if (i != champ.size()) return std::nullopt;
    double valeur = 0;
    const auto [fin, erreur] = std::from_chars(champ.data(), champ.data() + champ.size(), valeur);
    if (erreur != std::errc{} || fin != champ.data() + champ.size()) return std::nullopt;
    return negatif ? -valeur : valeur;
}

struct TempsPb {
    std::optional<double> reel, jeu;
};

TempsPb temps_record_personnel(std::string_view contenu) {
    std::size_t depuis = 0;
    while (true) {
        const auto ouvrant = chercher(contenu, "<splittime", depuis);
        if (ouvrant == std::string_view::npos) return {};
        const auto fin_balise = contenu.find('>', ouvrant);
        if (fin_balise == std::string_view::npos) return {};
        const auto balise = contenu.substr(ouvrant, fin_balise + 1 - ouvrant);
        if (chercher(balise, "personal best") == std::string_view::npos) {
            depuis = fin_balise + 1;
            continue;
        }
        std::string_view interieur;
        if (contenu[fin_balise - 1] != '/') {
            const auto fermant = chercher(contenu, "</splittime>", fin_balise + 1);
            if (fermant == std::string_view::npos) return {};
            interieur = contenu.substr(fin_balise + 1, fermant - fin_balise - 1);
        }
        const auto reel = extraire_balise(interieur, "RealTime");
        const auto jeu = extraire_balise(interieur, "GameTime");
        const auto temps = [](std::optional<std::string_view> brut) {
            return brut ? parser_temps_lss(caracteres::rogner(*brut)) : std::nullopt;
        };
        // Older files write the time itself, with no RealTime or GameTime child: it is the real time.
        if (!reel && !jeu) return {temps(interieur), std::nullopt};
        return {temps(reel), temps(jeu)};
    }
}

// The personal-best times of a segment: its "Personal Best" split time, or the element that files of
// the first format wrote instead (its text is the real time).
TempsPb temps_personnels(std::string_view contenu) {
    auto temps = temps_record_personnel(contenu);
    if (temps.reel || temps.jeu) return temps;
    if (const auto ancien = extraire_balise(contenu, "PersonalBestSplitTime")) {
        temps.reel = parser_temps_lss(caracteres::rogner(*ancien));
    }
    return temps;
}

// The first 200 bytes (whole characters only) written as a quoted string with escapes.
std::string extrait_cite(std::string_view texte) {
    std::size_t fin = std::min<std::size_t>(texte.size(), 200);
    std::string sortie = "\"";
    std::size_t i = 0;
    while (i < fin) {
        const auto c = caracteres::lire(texte, i);
        if (i + c.taille > fin) break;
        switch (c.valeur) {
            case '"': sortie += "\\\""; break;
            case '\\': sortie += "\\\\"; break;
            case '\n': sortie += "\\n"; break;
            case '\r': sortie += "\\r"; break;
            case '\t': sortie += "\\t"; break;
            case 0: sortie += "\\0"; break;
            default:
                if (caracteres::est_non_imprimable(c.valeur)) {
                    sortie += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c.valeur));
                } else {
                    sortie.append(texte.substr(i, c.taille));
                }
        }
        i += c.taille;
    }
    return sortie + "\"";
}

}  // namespace

std::optional<std::string_view> extraire_balise(std::string_view texte, std::string_view balise) {
    const auto ouvrant = chercher(texte, fmt::format("<{}", balise));
    if (ouvrant == std::string_view::npos) return std::nullopt;
    const auto fin_balise = texte.find('>', ouvrant);
    if (fin_balise == std::string_view::npos) return std::nullopt;
    if (texte[fin_balise - 1] == '/') return std::string_view();
    const auto fermant = chercher(texte, fmt::format("</{}>", balise), fin_balise + 1);
    if (fermant == std::string_view::npos) return std::nullopt;
    return texte.substr(fin_balise + 1, fermant - fin_balise - 1);
}

std::optional<double> parser_temps_lss(std::string_view texte) {
    if (texte.empty()) return std::nullopt;
    texte = caracteres::rogner(texte);
    const bool negatif = texte.starts_with('-');
    if (negatif) texte.remove_prefix(1);
    double champs[3] = {};
    std::size_t nombre = 0;
    while (true) {
        const auto deux_points = texte.find(':');
        if (nombre == 3) return std::nullopt;
        const auto valeur = lire_decimal(texte.substr(0, deux_points));
        if (!valeur) return std::nullopt;
        champs[nombre++] = *valeur;
        if (deux_points == std::string_view::npos) break;
        texte.remove_prefix(deux_points + 1);
    }
    double secondes = champs[0];
    if (nombre == 2) secondes = champs[0] * 60 + champs[1];
    if (nombre == 3) secondes = champs[0] * 3600 + champs[1] * 60 + champs[2];
    return negatif ? -secondes : secondes;
}

Resultat<RunLss> parser_lss(std::string_view texte) {
    if (texte.size() >= 3 && texte.starts_with(bom)) texte.remove_prefix(3);
    RunLss run;
    run.nom_jeu = nom_lisible(texte, "GameName");
    run.nom_categorie = nom_lisible(texte, "CategoryName");
    std::size_t depuis = 0;
    while (true) {
        const auto ouvrant = chercher(texte, "<segment", depuis);
        if (ouvrant == std::string_view::npos) break;
        const std::size_t apres = ouvrant + 8;
        if (apres >= texte.size()) break;
        if (minuscule(texte[apres]) == 's') {
            depuis = apres;
            continue;
        }
        const auto fin_balise = texte.find('>', ouvrant);
        if (fin_balise == std::string_view::npos) break;
        if (texte[fin_balise - 1] == '/') {
            depuis = fin_balise + 1;
            continue;
        }
        const auto fermant = chercher(texte, "</segment>", fin_balise + 1);
        if (fermant == std::string_view::npos) break;
        const auto contenu = texte.substr(fin_balise + 1, fermant - fin_balise - 1);
        const auto temps = temps_personnels(contenu);
        run.segments.push_back({nom_lisible(contenu, "Name"), temps.reel, temps.jeu});
        depuis = fermant + 10;
    }
    if (run.segments.empty()) {
        return echec(fmt::format(
            "Aucun segment trouvé dans le fichier .lss (occurrences \"<Segment\": {}, \"<Segments\": {}, premiers 200 chars: {})",
            compter(texte, "<segment"), compter(texte, "<segments"), extrait_cite(texte)));
    }
    return run;
}

}  // namespace speedrun
