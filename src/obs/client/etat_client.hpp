#pragma once
// The state of the OBS connection, owned by the client's thread: every member is read and written there
// and nowhere else. Shared by the client's own files (client, session, supervisor) only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "obs/client/obs_client.hpp"
#include "obs/client/requetes_en_vol.hpp"

namespace reseau {
class ConnexionWs;
}

namespace obs {

// The session that OBS has identified: where requests queue their texts for its writer.
struct Session {
    explicit Session(const asio::any_io_executor& brin) : reveil(brin, asio::steady_timer::time_point::max()) {}

    std::vector<std::string> sortants;  // texts not yet handed to the socket, in order
    bool ecrivain_attend = false;       // the writer waits on `reveil` for texts or a stop
    // Used as an event, never as a clock: cancelling it wakes the writer, which follows on the same thread
    // as a continuation of the request that queued the text.
    asio::steady_timer reveil;
    std::chrono::steady_clock::time_point dernier_recu{};  // the last frame from OBS
    bool ping_en_cours = false;  // a ping went out since that frame

    void reveiller_ecrivain() {
        if (!ecrivain_attend) return;
        ecrivain_attend = false;
        reveil.cancel();
    }
    void pousser(std::string texte) {
        sortants.push_back(std::move(texte));
        reveiller_ecrivain();
    }
};

// One supervisor task, as the state sees it: how to stop it, and whether it has ended.
struct Superviseur {
    enum class Phase { attente, ouverture, handshake, installee };

    Superviseur(const asio::any_io_executor& brin, std::unique_ptr<Minuterie> m)
        : minuterie(std::move(m)), fin(brin, std::chrono::steady_clock::time_point::max()) {}

    bool arret = false;
    Phase phase = Phase::attente;
    std::unique_ptr<Minuterie> minuterie;       // its waits: back-off, handshake, pause
    reseau::ConnexionWs* connexion = nullptr;   // its session's connection, from its preparation to its end
    Session* session = nullptr;                 // its session once identified
    bool fini = false;
    // Used as an event, never as a clock: it expires (in the past) when the task has ended, so a wait on it
    // completes at once from then on.
    asio::steady_timer fin;
};

// Tells a supervisor to stop: its wait under way ends, a session that OBS identified closes the
// connection with a close frame, an opening is cut. It ends at its next step, without an event.
void arreter(Superviseur& superviseur);

struct EtatClient {
    EtatClient(ObsClient& client, const asio::any_io_executor& brin);

    ObsClient& client;
    Session* session = nullptr;  // the identified session; none: not connected
    RequetesEnVol en_vol;
    std::unique_ptr<Minuterie> echeances;  // the one timer of the requests' deadlines
    std::optional<std::chrono::steady_clock::time_point> echeance_armee;
    std::uint64_t generation_echeances = 0;

    std::optional<ConfigConnexion> config;
    std::shared_ptr<Superviseur> superviseur;          // the current one
    std::vector<std::shared_ptr<Superviseur>> en_fin;  // stopped, not yet ended

    // Requests: queued to the session, or ended at once without one.
    void envoyer(Resultat<TexteRequete> texte, Achevement achevement);
    // A reply of OBS: its request ends with it, its caller resumed at the next `remettre_reponses`.
    void livrer(DonneesReponseRequete&& reponse);
    // Resumes the callers of the replies delivered since the last call: those of one executor together, in
    // one hand-off, so a burst of replies wakes a worker once rather than once each.
    void remettre_reponses();
    // The session is identified, or has ended: with the end, every request waiting is cancelled.
    void installer(Session& s) { session = &s; }
    void desinstaller(Session& s);
    // No session any more: what `deconnecter` and every end of a connection leave behind.
    void fermer_connexion();

private:
    struct Issue {
        Achevement achever;
        Resultat<DonneesReponseRequete> issue;
    };
    std::vector<Issue> a_remettre_;

    void armer_echeances();
    void echeances_dues(std::uint64_t generation);
};

// Resumes a request's caller: on the client's thread without leaving it when it was started there, in one
// hand-off to its own executor otherwise, and never inside the client's own call.
void achever(Achevement achevement, Resultat<DonneesReponseRequete> issue, const asio::any_io_executor& brin);

// Waits for `superviseur` to end, at most until `echeance` of the client's clock; true when it has ended.
asio::awaitable<bool> attendre_fin(ObsClient& client, Superviseur& superviseur, Horloge::time_point echeance);

// Waits for every stopped supervisor to end (`deconnecter`'s bounded wait).
asio::awaitable<void> attendre_fins(ObsClient& client);

}  // namespace obs
