#include "fakes/chat_twitch_factice.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace aides {
namespace {

std::string joindre(const std::vector<std::string>& lignes) {
    std::string trame;
    for (const auto& ligne : lignes) trame += ligne + "\r\n";
    return trame;
}

}  // namespace

ChatTwitchFactice::ChatTwitchFactice(std::string token_accepte)
    : token_(std::move(token_accepte)), serveur_([](const RequeteFactice&) { return ReponseFactice{404, "{}"}; }) {
    serveur_.accepter_websocket(
        "/chat", GestionnaireWs{
                     .ouverture =
                         [this](SessionWsFactice session) {
                             ++connexions_;
                             ++ouvertes_;
                             std::lock_guard verrou(mutex_);
                             clients_.push_back({session, {}, {}, false});
                         },
                     .message = [this](SessionWsFactice session, const std::string& donnees,
                                       bool) { recevoir(session, donnees); },
                     .fin =
                         [this](SessionWsFactice session, bool fermeture_recue) {
                             --ouvertes_;
                             if (fermeture_recue) ++fermetures_;
                             std::lock_guard verrou(mutex_);
                             std::erase_if(clients_, [&](const Client& c) { return c.session == session; });
                         },
                     .pong =
                         [this](SessionWsFactice, const std::string& charge) {
                             std::lock_guard verrou(mutex_);
                             pongs_.push_back(charge);
                         },
                 });
}

ChatTwitchFactice::~ChatTwitchFactice() = default;

std::string ChatTwitchFactice::url() const { return fmt::format("ws://127.0.0.1:{}/chat", serveur_.port()); }

void ChatTwitchFactice::recevoir(SessionWsFactice session, const std::string& trame) {
    std::lock_guard verrou(mutex_);
    trames_.push_back(trame);
    const auto client = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.session == session; });
    if (client == clients_.end()) return;
    std::string_view reste = trame;
    while (!reste.empty()) {
        const auto fin = reste.find("\r\n");
        const auto ligne = reste.substr(0, fin);
        lignes_.emplace_back(ligne);
        traiter_ligne(*client, ligne);
        if (fin == std::string_view::npos) break;
        reste.remove_prefix(fin + 2);
    }
}

void ChatTwitchFactice::traiter_ligne(Client& client, std::string_view ligne) {
    if (muet_) return;
    const auto apres = [&](std::string_view debut) { return std::string(ligne.substr(debut.size())); };
    if (ligne.starts_with("CAP REQ :")) {
        client.session.envoyer_texte(":tmi.twitch.tv CAP * ACK :" + apres("CAP REQ :") + "\r\n");
    } else if (ligne.starts_with("PASS oauth:")) {
        client.token = apres("PASS oauth:");
    } else if (ligne.starts_with("NICK ")) {
        client.login = apres("NICK ");
        if (client.token != token_) {
            client.session.envoyer_texte(":tmi.twitch.tv NOTICE * :Login unsuccessful\r\n");
            client.session.fermer();
            return;
        }
        client.connecte = true;
        ++connectes_;
        const auto& l = client.login;
        client.session.envoyer_texte(joindre({
            fmt::format(":tmi.twitch.tv 001 {} :Welcome, GLHF!", l),
            fmt::format(":tmi.twitch.tv 002 {} :Your host is tmi.twitch.tv", l),
            fmt::format(":tmi.twitch.tv 003 {} :This server is rather new", l),
            fmt::format(":tmi.twitch.tv 004 {} :-", l),
            fmt::format(":tmi.twitch.tv 375 {} :-", l),
            fmt::format(":tmi.twitch.tv 372 {} :You are in a maze of twisty passages, all alike.", l),
            fmt::format(":tmi.twitch.tv 376 {} :>", l),
        }));
    } else if (ligne.starts_with("JOIN #") && client.connecte) {
        const auto canal = apres("JOIN #");
        const auto& l = client.login;
        client.session.envoyer_texte(joindre({
            fmt::format(":{0}!{0}@{0}.tmi.twitch.tv JOIN #{1}", l, canal),
            fmt::format(":{0}.tmi.twitch.tv 353 {0} = #{1} :{0}", l, canal),
            fmt::format(":{0}.tmi.twitch.tv 366 {0} #{1} :End of /NAMES list", l, canal),
            fmt::format("@emote-only=0;followers-only=-1;r9k=0;room-id=424242;slow=0;subs-only=0 :tmi.twitch.tv "
                        "ROOMSTATE #{}",
                        canal),
        }));
    } else if (ligne.starts_with("PING ")) {
        client.session.envoyer_texte(":tmi.twitch.tv PONG tmi.twitch.tv " + apres("PING ") + "\r\n");
    }
}

void ChatTwitchFactice::a_tous(const std::function<void(SessionWsFactice&)>& action) {
    std::lock_guard verrou(mutex_);
    for (auto& client : clients_) action(client.session);
}

void ChatTwitchFactice::envoyer_texte(std::string trame) {
    a_tous([&](SessionWsFactice& s) { s.envoyer_texte(trame); });
}

void ChatTwitchFactice::envoyer_binaire(std::string octets) {
    a_tous([&](SessionWsFactice& s) { s.envoyer_binaire(octets); });
}

void ChatTwitchFactice::pinger(std::string charge) {
    a_tous([&](SessionWsFactice& s) { s.pinger(charge); });
}

void ChatTwitchFactice::message_de(std::string_view login, std::string_view texte, std::string_view tags) {
    std::lock_guard verrou(mutex_);
    for (auto& client : clients_) {
        const std::string prefixe_tags = tags.empty() ? std::string() : fmt::format("@{} ", tags);
        client.session.envoyer_texte(
            fmt::format("{}:{}!{}@{}.tmi.twitch.tv PRIVMSG #{} :{}\r\n", prefixe_tags, login, login, login, client.login, texte));
    }
}

void ChatTwitchFactice::reconnect() {
    a_tous([](SessionWsFactice& s) {
        s.envoyer_texte(":tmi.twitch.tv RECONNECT\r\n");
        s.fermer();
    });
}

void ChatTwitchFactice::fermer_tous() {
    a_tous([](SessionWsFactice& s) { s.fermer(); });
}

void ChatTwitchFactice::couper_tous() {
    a_tous([](SessionWsFactice& s) { s.couper(); });
}

void ChatTwitchFactice::rendre_muet(bool muet) { muet_ = muet; }

std::vector<std::string> ChatTwitchFactice::lignes_recues() const {
    std::lock_guard verrou(mutex_);
    return lignes_;
}

std::vector<std::string> ChatTwitchFactice::trames_recues() const {
    std::lock_guard verrou(mutex_);
    return trames_;
}

std::vector<std::string> ChatTwitchFactice::pongs_recus() const {
    std::lock_guard verrou(mutex_);
    return pongs_;
}

std::size_t ChatTwitchFactice::nombre(std::string_view debut) const {
    std::lock_guard verrou(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lignes_.begin(), lignes_.end(), [&](const std::string& l) { return l.starts_with(debut); }));
}

}  // namespace aides
