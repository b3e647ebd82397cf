#include "features/chat/twitch/irc/lignes_irc.hpp"

#include <charconv>
#include <limits>

#include "lib/caracteres/caracteres.hpp"

namespace chat {
namespace {

// Every piece between separators, empty ones included.
template <class F>
void pour_chaque_morceau(std::string_view texte, char separateur, F&& f) {
    for (;;) {
        const auto fin = texte.find(separateur);
        f(texte.substr(0, fin));
        if (fin == std::string_view::npos) return;
        texte.remove_prefix(fin + 1);
    }
}

std::string_view valeur_tag(const TagsIrc& tags, std::string_view nom) {
    const auto it = tags.find(nom);
    return it == tags.end() ? std::string_view{} : std::string_view(it->second);
}

bool est_chiffre(char c) { return c >= '0' && c <= '9'; }

std::vector<BadgeChat> lire_badges(std::string_view tag) {
    std::vector<BadgeChat> badges;
    if (tag.empty()) return badges;
    pour_chaque_morceau(tag, ',', [&](std::string_view element) {
        const auto barre = element.find('/');
        const auto nom = element.substr(0, barre);
        if (nom.empty()) return;
        badges.push_back({std::string(nom), barre == std::string_view::npos ? "0" : std::string(element.substr(barre + 1))});
    });
    return badges;
}

std::vector<EmoteChat> lire_emotes(std::string_view tag, std::string_view base_emotes) {
    std::vector<EmoteChat> emotes;
    if (tag.empty()) return emotes;
    pour_chaque_morceau(tag, '/', [&](std::string_view entree) {
        const auto deux_points = entree.find(':');
        if (deux_points == std::string_view::npos) return;
        const auto id = entree.substr(0, deux_points);
        if (!emote_id_valide(id)) return;
        const std::string url = std::string(base_emotes) + "/emoticons/v2/" + std::string(id) + "/default/dark/1.0";
        pour_chaque_morceau(entree.substr(deux_points + 1), ',', [&](std::string_view plage) {
            const auto tiret = plage.find('-');
            if (tiret == std::string_view::npos) return;
            emotes.push_back({std::string(id), lire_u64_ou_zero(plage.substr(0, tiret)),
                              lire_u64_ou_zero(plage.substr(tiret + 1)), url});
        });
    });
    return emotes;
}

// "\x01ACTION text\x01" (a "/me") → "text".
std::string sans_action(std::string texte) {
    constexpr std::string_view debut = "\x01" "ACTION";
    if (!texte.starts_with(debut)) return texte;
    std::string_view reste = std::string_view(texte).substr(debut.size());
    if (!reste.empty() && reste.front() != ' ' && reste.front() != '\x01') return texte;
    if (reste.starts_with(' ')) reste.remove_prefix(1);
    if (reste.ends_with('\x01')) reste.remove_suffix(1);
    return std::string(reste);
}

}  // namespace

TagsIrc parser_tags_irc(std::string_view texte) {
    TagsIrc tags;
    pour_chaque_morceau(texte, ';', [&](std::string_view morceau) {
        const auto egal = morceau.find('=');
        std::string valeur = egal == std::string_view::npos ? std::string() : std::string(morceau.substr(egal + 1));
        tags.insert_or_assign(std::string(morceau.substr(0, egal)), std::move(valeur));
    });
    return tags;
}

MessageIrc parser_message_irc(std::string_view texte) {
    MessageIrc message;
    texte = caracteres::rogner(texte);
    std::string_view reste = texte;
    if (texte.starts_with(':')) {
        if (const auto espace = texte.find(' '); espace != std::string_view::npos) {
            message.prefix = std::string(texte.substr(1, espace - 1));
            reste = caracteres::rogner_debut(texte.substr(espace + 1));
        }
    }
    std::string_view tete;
    if (const auto separateur = reste.find(" :"); separateur != std::string_view::npos) {
        tete = reste.substr(0, separateur);
        message.trailing = std::string(reste.substr(separateur + 2));
    } else if (reste.starts_with(':')) {
        message.trailing = std::string(reste.substr(1));
    } else {
        tete = reste;
    }
    std::vector<std::string> morceaux;
    std::size_t pos = caracteres::sauter_espaces_unicode(tete, 0);
    while (pos < tete.size()) {
        std::size_t fin = pos;
        while (fin < tete.size()) {
            const auto c = caracteres::lire(tete, fin);
            if (caracteres::est_espace_unicode(c.valeur)) break;
            fin += c.taille;
        }
        morceaux.emplace_back(tete.substr(pos, fin - pos));
        pos = caracteres::sauter_espaces_unicode(tete, fin);
    }
    if (!morceaux.empty()) {
        message.command = std::move(morceaux.front());
        message.params.assign(std::make_move_iterator(morceaux.begin() + 1), std::make_move_iterator(morceaux.end()));
    }
    return message;
}

LigneIrc separer_tags(std::string_view ligne) {
    if (!ligne.starts_with('@')) return {{}, ligne};
    const auto espace = ligne.find(' ');
    if (espace == std::string_view::npos) return {{}, ligne.substr(1)};
    return {parser_tags_irc(ligne.substr(1, espace - 1)), ligne.substr(espace + 1)};
}

std::optional<MessageChat> construire_message_chat(const TagsIrc& tags, std::string_view prefix,
                                                   const std::optional<std::string>& trailing,
                                                   const OptionsMessage& options) {
    MessageChat message;
    message.login = std::string(prefix.substr(0, prefix.find('!')));
    if (message.login.empty()) return std::nullopt;
    message.texte = sans_action(trailing.value_or(std::string()));
    message.user_id = std::string(valeur_tag(tags, "user-id"));
    message.id = std::string(valeur_tag(tags, "id"));
    if (const auto couleur = valeur_tag(tags, "color"); couleur_valide(couleur)) message.couleur = std::string(couleur);
    const auto nom = valeur_tag(tags, "display-name");
    message.display_name = nom.empty() ? message.login : std::string(nom);
    message.timestamp = lire_i64_strict(valeur_tag(tags, "tmi-sent-ts")).value_or(options.maintenant_ms);
    message.badges = lire_badges(valeur_tag(tags, "badges"));
    message.emotes = lire_emotes(valeur_tag(tags, "emotes"), options.base_emotes);
    return message;
}

bool user_id_valide(std::string_view id) noexcept {
    if (id.empty()) return false;
    for (const char c : id) {
        if (!est_chiffre(c)) return false;
    }
    return true;
}

bool emote_id_valide(std::string_view id) noexcept {
    if (id.empty()) return false;
    for (const char c : id) {
        const bool permis = est_chiffre(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!permis) return false;
    }
    return true;
}

bool couleur_valide(std::string_view couleur) noexcept {
    if (couleur.size() != 7 || couleur.front() != '#') return false;
    for (const char c : couleur.substr(1)) {
        const bool hexa = est_chiffre(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hexa) return false;
    }
    return true;
}

std::optional<std::int64_t> lire_i64_strict(std::string_view texte) noexcept {
    bool negatif = false;
    if (texte.starts_with('+') || texte.starts_with('-')) {
        negatif = texte.front() == '-';
        texte.remove_prefix(1);
    }
    if (texte.empty()) return std::nullopt;
    std::uint64_t absolu = 0;
    for (const char c : texte) {
        if (!est_chiffre(c)) return std::nullopt;
        const auto chiffre = static_cast<std::uint64_t>(c - '0');
        if (absolu > (std::numeric_limits<std::uint64_t>::max() - chiffre) / 10) return std::nullopt;
        absolu = absolu * 10 + chiffre;
    }
    constexpr auto max_positif = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negatif) {
        if (absolu > max_positif + 1) return std::nullopt;
        return absolu == max_positif + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(absolu);
    }
    if (absolu > max_positif) return std::nullopt;
    return static_cast<std::int64_t>(absolu);
}

std::uint64_t lire_u64_ou_zero(std::string_view texte) noexcept {
    if (texte.starts_with('+')) texte.remove_prefix(1);
    if (texte.empty() || !est_chiffre(texte.front())) return 0;
    std::uint64_t valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    if (erreur != std::errc{} || fin != texte.data() + texte.size()) return 0;
    return valeur;
}

std::string commande_de(std::string_view ligne) { return parser_message_irc(separer_tags(ligne).reste).command; }

}  // namespace chat
