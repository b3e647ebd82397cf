#include "features/speedrun/asl/parser/corps_bloc.hpp"

#include <fmt/format.h>

#include "lib/caracteres/caracteres.hpp"

namespace speedrun {
namespace {

enum class Mode { code, chaine, caractere, verbatim, commentaire_ligne, commentaire_bloc };

}  // namespace

std::string caractere_trouve(std::string_view texte, std::size_t pos) {
    if (pos >= texte.size()) return "None";
    const auto c = caracteres::lire(texte, pos);
    std::string montre;
    if (c.valeur == '\'' || c.valeur == '\\') montre = fmt::format("\\{}", static_cast<char>(c.valeur));
    else if (c.valeur == 0) montre = "\\0";
    else if (c.valeur == '\t') montre = "\\t";
    else if (c.valeur == '\n') montre = "\\n";
    else if (c.valeur == '\r') montre = "\\r";
    else if (caracteres::est_non_imprimable(c.valeur)) montre = fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c.valeur));
    else montre = std::string(texte.substr(pos, c.taille));
    return fmt::format("Some('{}')", montre);
}

Resultat<std::string_view> lire_corps_bloc(std::string_view texte, std::size_t& pos) {
    if (pos >= texte.size() || texte[pos] != '{') {
        return echec(fmt::format("Attendu '{{' à la position {}, trouvé {}", pos, caractere_trouve(texte, pos)));
    }
    const std::size_t debut = pos + 1;
    std::size_t i = debut;
    int profondeur = 1;
    Mode mode = Mode::code;
    while (i < texte.size()) {
        const char o = texte[i];
        const char suivant = i + 1 < texte.size() ? texte[i + 1] : '\0';
        switch (mode) {
            case Mode::code:
                if (o == '"') mode = Mode::chaine;
                else if (o == '\'') mode = Mode::caractere;
                else if (o == '/' && suivant == '/') mode = Mode::commentaire_ligne, ++i;
                else if (o == '/' && suivant == '*') mode = Mode::commentaire_bloc, ++i;
                // A verbatim string (@"…", also $@"…" and @$"…") has no backslash escapes: @"C:\dir\" ends
                // at its last quote.
                else if (o == '@' && suivant == '"') mode = Mode::verbatim, ++i;
                else if (o == '@' && suivant == '$' && i + 2 < texte.size() && texte[i + 2] == '"')
                    mode = Mode::verbatim, i += 2;
                else if (o == '{') ++profondeur;
                else if (o == '}' && --profondeur == 0) {
                    pos = i + 1;
                    return texte.substr(debut, i - debut);
                }
                break;
            case Mode::chaine:
            case Mode::caractere:
                if (o == '\\') ++i;
                else if (o == (mode == Mode::chaine ? '"' : '\'')) mode = Mode::code;
                break;
            case Mode::verbatim:
                if (o == '"' && suivant == '"') ++i;
                else if (o == '"') mode = Mode::code;
                break;
            case Mode::commentaire_ligne:
                if (o == '\n') mode = Mode::code;
                break;
            case Mode::commentaire_bloc:
                if (o == '*' && suivant == '/') mode = Mode::code, ++i;
                break;
        }
        ++i;
    }
    return echec("Bloc non terminé : accolade fermante manquante");
}

}  // namespace speedrun
