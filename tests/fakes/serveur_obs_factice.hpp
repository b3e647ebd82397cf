#pragma once
// A scriptable obs-websocket 5 server for tests, written from the protocol: 127.0.0.1 on a port chosen
// by the system, its own thread. It plays the branches a real OBS cannot be made to take: slow, missing
// or malformed replies, odd close codes, a Hello that never comes, an upgrade that never completes.
//   aides::ServeurObsFactice obs({.mot_de_passe = "secret"});
//   co_await obs_connecter(client, app, obs.url(), "secret");
// Without a handler it answers GetVersion, GetSceneList and SetCurrentProgramScene like OBS does (two
// scenes "Scène A" and "Scène B"), and refuses other requests with code 204.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"

namespace aides {

// What the server does with one request.
struct ActionFactice {
    Json donnees = nullptr;   // responseData; null: the key is left out
    bool resultat = true;
    std::uint32_t code = 100;
    std::optional<std::string> commentaire;
    std::chrono::milliseconds delai{0};       // wait before answering (other requests go on meanwhile)
    bool ignorer = false;                     // never answer
    std::optional<std::string> texte_brut;    // this text instead of the reply
    std::vector<Json> evenements;             // event `d`s ({eventType, eventData}) sent after the reply
    std::optional<std::pair<std::uint16_t, std::string>> fermer;  // close with this code instead of answering
};

// A refusal with OBS's code and comment; a success carrying `donnees`.
inline ActionFactice refus_obs(std::uint32_t code, std::optional<std::string> commentaire) {
    ActionFactice action;
    action.resultat = false;
    action.code = code;
    action.commentaire = std::move(commentaire);
    return action;
}
inline ActionFactice succes_obs(Json donnees) {
    ActionFactice action;
    action.donnees = std::move(donnees);
    return action;
}

struct ScenarioObs {
    std::optional<std::string> mot_de_passe;  // authentication required when set
    std::string sel = "HsNXijr6+DbK47su6umXGtf9OGyXnIyCPnWaIjEMgww=";
    std::string defi = "HQ3EcbKlUknTvUI2wagLK0pUg65lqhkZXFt98UTdPOE=";
    bool sans_upgrade = false;                // accept TCP, never answer the WebSocket upgrade
    bool hello_jamais = false;                // upgrade, then never send Hello
    std::optional<std::string> hello_brut;    // this text instead of the Hello
    bool identified_jamais = false;           // never answer Identify
    std::optional<std::string> identify_brut; // this text instead of Identified
    std::optional<std::pair<std::uint16_t, std::string>> fermer_identify;  // close with this code instead
    bool muet_apres_identification = false;   // after Identified, reads nothing more: no reply, no pong,
                                              // no answer to a close frame (an OBS that froze)
    std::function<ActionFactice(const std::string& type, const Json& donnees)> gestionnaire;
};

class ServeurObsFactice {
public:
    explicit ServeurObsFactice(ScenarioObs scenario = {});
    ~ServeurObsFactice();
    ServeurObsFactice(const ServeurObsFactice&) = delete;
    ServeurObsFactice& operator=(const ServeurObsFactice&) = delete;

    std::uint16_t port() const;
    std::string url() const;  // "ws://127.0.0.1:{port}/"

    // To every identified session:
    void envoyer_texte(std::string texte);
    void envoyer_evenement(std::string type, Json donnees);
    void pinger(std::string charge);
    void fermer_tous(std::uint16_t code, std::string raison);
    void couper_tous();  // TCP close without a close frame

    std::vector<std::string> textes_recus() const;  // every text frame received, in order
    std::vector<std::string> pongs_recus() const;
    std::uint64_t connexions() const;     // TCP connections accepted
    std::uint64_t identifications() const;
    std::uint64_t sessions_ouvertes() const;
    std::uint64_t fermetures_recues() const;  // close frames received from clients
    std::chrono::nanoseconds temps_cpu() const;  // CPU time of the server's thread

    // Waits (bounded) until `condition` holds; false on time-out.
    static bool attendre(const std::function<bool()>& condition,
                         std::chrono::milliseconds limite = std::chrono::milliseconds(20000));

    struct Etat;

private:
    std::shared_ptr<Etat> etat_;
};

}  // namespace aides
