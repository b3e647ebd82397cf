// libFuzzer target: any byte string as what an overlay page's WebSocket client sends once connected
// (masked frames, messages in fragments, control frames in between, lengths on 16 and 64 bits), read
// by the server's frame reader and, as the reference, by Beast's own server stream over an in-memory
// socket. Where both take the frames, both give the same messages in the same order. The reader also
// gives the same events whatever pieces the bytes arrive in, takes no text message that is not UTF-8
// and no message past its limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "lib/utf8.hpp"
#include "serveur/trames_websocket.hpp"
#include "silence.hpp"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using trames_ws::Evenement;

constexpr std::size_t taille_max = 1 << 17;

struct Message {
    bool texte = false;
    std::string donnees;
    bool operator==(const Message&) const = default;
};

struct Lecture {
    std::vector<Message> messages;
    std::vector<std::pair<Evenement::Genre, std::string>> evenements;  // everything, controls included
    bool arret = false;  // a close frame or an error ended the reading
};

// The server's reader, fed `taille_morceau` bytes at a time as the relay feeds it.
Lecture lire_par_morceaux(std::string_view octets, std::size_t taille_morceau) {
    Lecture lecture;
    trames_ws::LecteurTrames lecteur(taille_max);
    std::string recu;
    for (std::size_t debut = 0; debut < octets.size() && !lecture.arret; debut += taille_morceau) {
        recu.append(octets.substr(debut, taille_morceau));
        std::size_t lu = 0;
        while (!lecture.arret) {
            std::size_t consommes = 0;
            auto e = lecteur.lire(std::string_view(recu).substr(lu), consommes);
            lu += consommes;
            if (e.genre == Evenement::Genre::incomplet) {
                if (consommes == 0) break;
                continue;
            }
            if (e.genre == Evenement::Genre::texte || e.genre == Evenement::Genre::binaire) {
                if (e.donnees.size() > taille_max) std::abort();
                if (e.genre == Evenement::Genre::texte && !utf8_valide(e.donnees)) std::abort();
                lecture.messages.push_back({e.genre == Evenement::Genre::texte, e.donnees});
            }
            if (e.genre == Evenement::Genre::fermeture || e.genre == Evenement::Genre::erreur) lecture.arret = true;
            lecture.evenements.emplace_back(e.genre, e.code ? std::to_string(e.code) + e.donnees : e.donnees);
        }
        recu.erase(0, lu);
    }
    return lecture;
}

// Beast's server stream, after a handshake, reading the same bytes until its first error or close.
std::vector<Message> lire_avec_beast(std::string_view octets) {
    boost::asio::io_context contexte;
    beast::test::stream serveur(contexte);
    beast::test::stream client(contexte);
    serveur.connect(client);
    client.write_some(boost::asio::buffer(std::string_view(
        "GET /etat HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")));
    if (!octets.empty()) client.write_some(boost::asio::buffer(octets));
    client.close();
    websocket::stream<beast::test::stream&> ws(serveur);
    ws.read_message_max(taille_max);
    boost::system::error_code ec;
    ws.accept(ec);
    if (ec) std::abort();
    std::vector<Message> messages;
    for (;;) {
        beast::flat_buffer tampon;
        ws.read(tampon, ec);
        if (ec) break;
        messages.push_back({ws.got_text(), beast::buffers_to_string(tampon.data())});
    }
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    if (taille == 0) return 0;
    // The first byte sets the size of the pieces the bytes arrive in; the rest are the frames.
    const std::size_t taille_morceau = 1 + donnees[0] % 64;
    const std::string_view octets(reinterpret_cast<const char*>(donnees) + 1, taille - 1);

    const auto entiere = lire_par_morceaux(octets, octets.size() + 1);
    const auto morcelee = lire_par_morceaux(octets, taille_morceau);
    if (entiere.evenements != morcelee.evenements) std::abort();

    // Where both read the frames, the same messages: compared up to the first refusal of either.
    const auto reference = lire_avec_beast(octets);
    const auto communs = std::min(entiere.messages.size(), reference.size());
    for (std::size_t i = 0; i < communs; ++i) {
        if (!(entiere.messages[i] == reference[i])) std::abort();
    }
    // Frames the reader takes to the end, without a close or an error, Beast takes as well.
    if (!entiere.arret && reference.size() != entiere.messages.size()) std::abort();
    return 0;
}
