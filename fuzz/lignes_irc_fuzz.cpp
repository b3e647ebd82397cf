// libFuzzer target: any byte string as what the chat server sends. The bytes go through the line buffer
// as a text frame and as a binary frame, every line through the tag, message and chat-message readers and
// out as JSON; the same bytes also go out as a text the streamer sends.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "features/chat/twitch/irc/lignes_irc.hpp"
#include "features/chat/twitch/irc/tampon_lignes.hpp"
#include "features/chat/twitch/irc/texte_sortant.hpp"
#include "lib/contrat/ecriture.hpp"
#include "lib/utf8.hpp"
#include "silence.hpp"

namespace {

void lire_ligne(std::string_view ligne) {
    const auto [tags, reste] = chat::separer_tags(ligne);
    const auto message = chat::parser_message_irc(reste);
    const auto chat_message = chat::construire_message_chat(tags, message.prefix, message.trailing,
                                                            {1700000000000, "https://static-cdn.jtvnw.net"});
    if (chat_message) contrat::json_de(*chat_message).dump(-1, ' ', false, Json::error_handler_t::replace);
    chat::commande_de(ligne);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view octets(reinterpret_cast<const char*>(donnees), taille);
    chat::TamponLignes texte;
    texte.ajouter_texte(std::string(octets));
    while (auto ligne = texte.suivante()) lire_ligne(*ligne);
    if (utf8_valide(octets)) {
        chat::TamponLignes binaire;
        binaire.ajouter_binaire(std::string(octets));
        while (auto ligne = binaire.suivante()) lire_ligne(*ligne);
    }
    chat::preparer_texte_chat(octets);
    return 0;
}
