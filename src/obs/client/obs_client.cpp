#include "obs/client/obs_client.hpp"

#include <algorithm>
#include <atomic>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>

#include "lib/journal.hpp"
#include "obs/client/etat_client.hpp"
#include "obs/client/textes.hpp"
#include "reseau/client_websocket.hpp"

namespace {

using namespace asio::experimental::awaitable_operators;

// Request ids never repeat within the process: never reset, not even by a new connection.
std::atomic<std::uint64_t> compteur_requetes{1};

// A request on its way to the client's thread: its text in two parts (or why it could not be written).
template <class Jeton>
auto async_requete(ObsClient& client, Resultat<obs::TexteRequete> texte, Jeton&& jeton) {
    return asio::async_initiate<Jeton, void(Resultat<DonneesReponseRequete>)>(
        [&client](auto gestionnaire, Resultat<obs::TexteRequete> texte) {
            // Runs at once when called on the client's thread; otherwise it is queued there.
            auto executeur = asio::get_associated_executor(gestionnaire, client.brin());
            obs::Achevement achevement{std::move(executeur), std::move(gestionnaire)};
            asio::dispatch(client.brin(), [&client, texte = std::move(texte),
                                           achevement = std::move(achevement)]() mutable {
                client.etat().envoyer(std::move(texte), std::move(achevement));
            });
        },
        jeton, std::move(texte));
}

asio::awaitable<void> deconnecter_sur_brin(ObsClient& client) {
    auto& etat = client.etat();
    if (etat.superviseur) {
        obs::arreter(*etat.superviseur);
        etat.en_fin.push_back(std::move(etat.superviseur));
    }
    etat.fermer_connexion();
    co_await obs::attendre_fins(client);
}

}  // namespace

std::shared_ptr<ObsClient> ObsClient::nouveau(obs::Reglages reglages, std::shared_ptr<Horloge> horloge) {
    return std::make_shared<ObsClient>(reglages, horloge ? std::move(horloge) : horloge_systeme());
}

ObsClient::ObsClient(obs::Reglages reglages, std::shared_ptr<Horloge> horloge)
    : reglages_(reglages),
      horloge_(std::move(horloge)),
      contexte_(std::make_unique<ContexteClient>()),
      garde_(asio::make_work_guard(*contexte_)),
      brin_(contexte_->get_executor()) {
    etat_ = std::make_unique<obs::EtatClient>(*this, brin_);
    auto fil = FilPossede::lancer("qiv-obs", [contexte = contexte_.get()] { contexte->run(); });
    if (!fil) journal::erreur(obs::textes::cible, "[OBS] Fil du client impossible à créer : {}", fil.error());
    else fil_ = std::move(*fil);
}

// No task of the client holds the client itself (they run on its thread, which could then not wait for
// its own end): its owners are those who called it. Tasks still pending when it goes are dropped with
// their coroutines, before the state they refer to.
ObsClient::~ObsClient() {
    garde_.reset();
    contexte_->stop();
    fil_.joindre();
    contexte_->abandonner_les_taches();
    etat_.reset();
}

const asio::any_io_executor& ObsClient::brin(const asio::any_io_executor&) { return brin_; }

namespace obs {

EtatClient::EtatClient(ObsClient& c, const asio::any_io_executor& brin)
    : client(c), echeances(c.horloge().minuterie(brin)) {}

void achever(Achevement achevement, Resultat<DonneesReponseRequete> issue, const asio::any_io_executor&) {
    // Queued on the caller's own executor as a continuation of the work under way: never inside this call.
    auto executeur = std::move(achevement.executeur);
    asio::defer(executeur, [g = std::move(achevement.gestionnaire), issue = std::move(issue)]() mutable {
        std::move(g)(std::move(issue));
    });
}

void EtatClient::envoyer(Resultat<TexteRequete> texte, Achevement achevement) {
    const auto& brin = client.brin();
    if (!session) return achever(std::move(achevement), echec(std::string(textes::non_connecte)), brin);
    const std::uint64_t numero = compteur_requetes.fetch_add(1, std::memory_order_relaxed);
    if (!texte) return achever(std::move(achevement), echec(std::move(texte.error())), brin);

    std::string message;
    message.reserve(texte->debut.size() + 20 + texte->fin.size());
    message += texte->debut;
    fmt::format_to(std::back_inserter(message), "{}", numero);
    message += texte->fin;
    // The slot is in the table before the text leaves: a reply can never come before it.
    // Built in place: this version of Asio's type-erased handler recurses without end on move-assignment.
    en_vol.ajouter(std::make_unique<Attente>(
        Attente{numero, client.horloge().maintenant() + client.reglages().delai_reponse, std::move(achevement)}));
    armer_echeances();
    session->pousser(std::move(message));
}

void EtatClient::livrer(DonneesReponseRequete&& reponse) {
    const auto numero = numero_requete(reponse.requestId);
    if (!numero) return;
    auto attente = en_vol.retirer(*numero);
    if (!attente) return;  // it timed out, or the connection it was sent on has ended
    if (!reponse.requestStatus.result) {
        auto texte = textes::requete_echouee(reponse.requestType, reponse.requestStatus.comment);
        a_remettre_.push_back({std::move(attente->achever), echec(std::move(texte))});
        return;
    }
    a_remettre_.push_back({std::move(attente->achever), std::move(reponse)});
}

void EtatClient::remettre_reponses() {
    while (!a_remettre_.empty()) {
        // The first caller's executor takes every reply bound for it, in their order; the rest wait their turn.
        auto executeur = a_remettre_.front().achever.executeur;
        std::vector<Issue> lot;
        std::vector<Issue> reste;
        if (std::ranges::all_of(a_remettre_, [&](const Issue& i) { return i.achever.executeur == executeur; })) {
            lot.swap(a_remettre_);
        } else {
            for (auto& issue : a_remettre_) {
                (issue.achever.executeur == executeur ? lot : reste).push_back(std::move(issue));
            }
        }
        a_remettre_ = std::move(reste);
        asio::defer(executeur, [lot = std::move(lot)]() mutable {
            for (auto& issue : lot) std::move(issue.achever.gestionnaire)(std::move(issue.issue));
        });
    }
}

void EtatClient::desinstaller(Session& s) {
    remettre_reponses();
    if (session == &s) fermer_connexion();
}

void EtatClient::fermer_connexion() {
    remettre_reponses();
    session = nullptr;
    for (auto& attente : en_vol.tout_retirer()) {
        achever(std::move(attente->achever), echec(std::string(textes::requete_annulee)), client.brin());
    }
}

void EtatClient::armer_echeances() {
    const auto premiere = en_vol.premiere_echeance();
    if (!premiere || (echeance_armee && *echeance_armee <= *premiere)) return;
    echeance_armee = *premiere;
    const auto generation = ++generation_echeances;
    echeances->expirer_a(*premiere);
    echeances->async_wait(asio::bind_executor(
        client.brin(), [c = &client, generation](boost::system::error_code ec) {
            // Runs on the client's thread, which the client's release joins first: the client is there.
            if (!ec) c->etat().echeances_dues(generation);
        }));
}

void EtatClient::echeances_dues(std::uint64_t generation) {
    if (generation != generation_echeances) return;  // replaced by an earlier deadline meanwhile
    echeance_armee.reset();
    const auto delai = client.reglages().delai_reponse;
    for (auto& attente : en_vol.echues(client.horloge().maintenant())) {
        achever(std::move(attente->achever), echec(textes::timeout_requete(delai)), client.brin());
    }
    armer_echeances();
}

void arreter(Superviseur& s) {
    s.arret = true;
    s.minuterie->annuler();
    if (s.phase == Superviseur::Phase::ouverture && s.connexion) s.connexion->couper();
    if (s.session) s.session->reveiller_ecrivain();
}

asio::awaitable<bool> attendre_fin(ObsClient& client, Superviseur& superviseur, Horloge::time_point echeance) {
    if (superviseur.fini) co_return true;
    auto borne = client.horloge().minuterie(client.brin());
    co_await (superviseur.fin.async_wait(asio::as_tuple(asio::use_awaitable)) || attendre_jusqua(*borne, echeance));
    co_return superviseur.fini;
}

asio::awaitable<void> attendre_fins(ObsClient& client) {
    const auto delai = client.reglages().delai_fin;
    const auto en_fin = client.etat().en_fin;  // a copy: each leaves the list as it ends
    for (const auto& superviseur : en_fin) {
        if (co_await attendre_fin(client, *superviseur, client.horloge().maintenant() + delai)) continue;
        // Asked gently, it has not ended (a close handshake that OBS leaves unanswered): its connection is
        // cut, and that end awaited as long again.
        if (superviseur->connexion) superviseur->connexion->couper();
        if (co_await attendre_fin(client, *superviseur, client.horloge().maintenant() + delai)) continue;
        journal::attention(textes::cible, "[OBS] La connexion n'a pas fini de se fermer en {} ms",
                           2 * delai.count());
    }
}

}  // namespace obs

asio::awaitable<void> deconnecter(ObsClient& client) {
    const auto& brin = client.brin(co_await asio::this_coro::executor);
    co_await asio::co_spawn(brin, deconnecter_sur_brin(client), asio::use_awaitable);
}

asio::awaitable<Resultat<DonneesReponseRequete>> envoyer_requete(ObsClient& client, std::string_view type_requete,
                                                                 std::optional<Json> donnees) {
    static const Json sans_donnees = nullptr;
    // Written here, on the caller's thread; only the id's number is added on the client's thread.
    auto texte = obs::texte_requete_sans_numero(type_requete, donnees ? *donnees : sans_donnees);
    client.brin(co_await asio::this_coro::executor);
    co_return co_await async_requete(client, std::move(texte), asio::use_awaitable);
}
