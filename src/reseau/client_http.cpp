#include "reseau/client_http.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>
#include <iconv.h>
#include <map>

#include <sys/socket.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <curl/curl.h>

#include "lib/fil_possede.hpp"
#include "lib/texte_erreur.hpp"
#include "lib/utf8.hpp"
#include "reseau/adresses.hpp"

namespace reseau {
namespace {

std::string minuscules(std::string_view texte) {
    std::string sortie(texte);
    std::ranges::transform(sortie, sortie.begin(), [](unsigned char c) { return std::tolower(c); });
    return sortie;
}

std::string_view elaguer(std::string_view texte) {
    while (!texte.empty() && std::isspace(static_cast<unsigned char>(texte.front()))) texte.remove_prefix(1);
    while (!texte.empty() && std::isspace(static_cast<unsigned char>(texte.back()))) texte.remove_suffix(1);
    return texte;
}

std::string charset_de(std::string_view type_contenu) {
    const std::string bas = minuscules(type_contenu);
    const auto position = bas.find("charset=");
    if (position == std::string::npos) return {};
    std::string_view valeur = std::string_view(bas).substr(position + 8);
    valeur = valeur.substr(0, valeur.find(';'));
    valeur = elaguer(valeur);
    if (valeur.size() >= 2 && valeur.front() == '"' && valeur.back() == '"') valeur = valeur.substr(1, valeur.size() - 2);
    return std::string(valeur);
}

std::string convertir_vers_utf8(std::string_view octets, const std::string& charset) {
    iconv_t conversion = iconv_open("UTF-8", charset.c_str());
    if (conversion == reinterpret_cast<iconv_t>(-1)) return utf8_avec_remplacement(octets);
    std::string sortie;
    sortie.reserve(octets.size() * 2);
    char* entree = const_cast<char*>(octets.data());
    std::size_t reste = octets.size();
    char tampon[4096];
    while (reste > 0) {
        char* ecriture = tampon;
        std::size_t place = sizeof tampon;
        const std::size_t r = iconv(conversion, &entree, &reste, &ecriture, &place);
        sortie.append(tampon, static_cast<std::size_t>(ecriture - tampon));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            sortie += "\xEF\xBF\xBD";  // EILSEQ or a truncated sequence at the end
            ++entree;
            --reste;
        }
    }
    iconv_close(conversion);
    return sortie;
}

GenreErreurHttp genre_de(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return GenreErreurHttp::delai_depasse;
        case CURLE_COULDNT_CONNECT: return GenreErreurHttp::connexion_impossible;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return GenreErreurHttp::resolution;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED: return GenreErreurHttp::tls;
        case CURLE_TOO_MANY_REDIRECTS: return GenreErreurHttp::trop_de_redirections;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return GenreErreurHttp::requete_invalide;
        default: return GenreErreurHttp::autre;
    }
}

using Completion = std::move_only_function<void(ResultatHttp, std::shared_ptr<void>)>;

struct Transfert {
    std::uint64_t id = 0;
    CURL* facile = nullptr;
    curl_slist* entetes = nullptr;
    curl_mime* mime = nullptr;
    std::string corps_envoye;
    ReponseHttp reponse;
    std::size_t taille_max = 0;
    bool suit_redirections = false;
    bool lire_corps = true;
    bool exterieure = false;
    std::vector<std::string> destinations_permises;
    std::function<std::optional<std::string>(const ReponseHttp&)> controler_tete;
    std::function<Resultat<void>(std::string_view)> recevoir_corps;

    // The head being read, and the final one once it is known (a redirect that is followed is not).
    long statut_courant = 0;
    bool tete_lue = false;
    bool tete_finale = false;
    std::uint64_t recus = 0;

    // Why the transfer stopped early, when it did.
    bool trop_grand = false;
    std::optional<std::uint64_t> longueur_refusee;
    std::optional<std::string> arret;
    std::string adresse_refusee;
    bool corps_laisse = false;  // an expected end: the body was not wanted, or was cut at the cap
    char erreur[CURL_ERROR_SIZE] = {};
    Completion completion;
    // Set by the caller's cancellation, which may come before the transfer reaches the engine's thread.
    std::shared_ptr<std::atomic<bool>> annulation;

    bool succes() const { return tete_finale && statut_courant >= 200 && statut_courant < 300; }

    ~Transfert() {
        if (facile) curl_easy_cleanup(facile);
        if (entetes) curl_slist_free_all(entetes);
        if (mime) curl_mime_free(mime);
    }
};

std::size_t recevoir_corps(char* donnees, std::size_t taille, std::size_t nombre, void* utilisateur) {
    auto* t = static_cast<Transfert*>(utilisateur);
    const std::size_t n = taille * nombre;
    if (!t->lire_corps) {
        t->corps_laisse = true;
        return 0;
    }
    const bool succes = t->succes();
    if (t->recus + n > t->taille_max) {
        if (succes) {
            t->trop_grand = true;
            t->recus += n;
            return 0;
        }
        t->reponse.corps.append(donnees, static_cast<std::size_t>(t->taille_max - t->recus));
        t->corps_laisse = true;
        return 0;
    }
    t->recus += n;
    if (succes && t->recevoir_corps) {
        if (auto recu = t->recevoir_corps(std::string_view(donnees, n)); !recu) {
            t->arret = std::move(recu.error());
            return 0;
        }
        return n;
    }
    t->reponse.corps.append(donnees, n);
    return n;
}

long statut_de(std::string_view ligne_statut) {
    // "HTTP/1.1 200 OK", "HTTP/2 204"
    const auto blanc = ligne_statut.find(' ');
    if (blanc == std::string_view::npos) return 0;
    long statut = 0;
    const auto debut = ligne_statut.data() + blanc + 1;
    std::from_chars(debut, ligne_statut.data() + ligne_statut.size(), statut);
    return statut;
}

// The end of a head: whether it is the final response's, and whether the transfer may go on.
bool fin_de_tete(Transfert& t) {
    const long s = t.statut_courant;
    const bool redirection = s == 301 || s == 302 || s == 303 || s == 307 || s == 308;
    if (s < 200 || (redirection && t.suit_redirections && t.reponse.entete("location"))) return true;
    t.tete_finale = true;
    if (!t.succes()) return true;
    if (const auto longueur = t.reponse.entete("content-length")) {
        std::uint64_t annoncee = 0;
        const auto [p, e] = std::from_chars(longueur->data(), longueur->data() + longueur->size(), annoncee);
        if (e == std::errc() && p == longueur->data() + longueur->size() && annoncee > t.taille_max) {
            t.longueur_refusee = annoncee;
            return false;
        }
    }
    if (t.controler_tete) {
        if (auto refus = t.controler_tete(t.reponse)) {
            t.arret = std::move(*refus);
            return false;
        }
    }
    return true;
}

std::size_t recevoir_entete(char* donnees, std::size_t taille, std::size_t nombre, void* utilisateur) {
    auto* t = static_cast<Transfert*>(utilisateur);
    const std::size_t n = taille * nombre;
    const std::string_view ligne = elaguer(std::string_view(donnees, n));
    if (ligne.starts_with("HTTP/")) {
        t->reponse.entetes.clear();  // a new response (after a redirect or a 100 Continue)
        t->statut_courant = statut_de(ligne);
        t->tete_lue = false;
        t->tete_finale = false;
        return n;
    }
    if (ligne.empty()) {
        if (t->tete_lue) return n;  // the end of the trailers of a chunked body
        t->tete_lue = true;
        return fin_de_tete(*t) ? n : 0;
    }
    const auto deux_points = ligne.find(':');
    if (deux_points != std::string_view::npos) {
        t->reponse.entetes.emplace_back(minuscules(elaguer(ligne.substr(0, deux_points))),
                                        std::string(elaguer(ligne.substr(deux_points + 1))));
    }
    return n;
}

// Every socket of an outside request: its address once the name is resolved must be public.
curl_socket_t ouvrir_socket(void* utilisateur, curlsocktype, curl_sockaddr* adresse) {
    auto* t = static_cast<Transfert*>(utilisateur);
    if (t->exterieure && !adresse_publique(adresse->addr)) {
        const std::string texte = texte_adresse(adresse->addr);
        if (std::ranges::find(t->destinations_permises, texte) == t->destinations_permises.end()) {
            t->adresse_refusee = texte;
            return CURL_SOCKET_BAD;
        }
    }
    return ::socket(adresse->family, adresse->socktype | SOCK_CLOEXEC, adresse->protocol);
}

// The transfer goes with its result to the caller's executor, where it is released just before the handler.
void terminer(std::unique_ptr<Transfert> t, ResultatHttp resultat) {
    auto completion = std::move(t->completion);
    completion(std::move(resultat), std::shared_ptr<Transfert>(std::move(t)));
}

}  // namespace

// libcurl's transfers, driven by Asio on a thread of their own: the thread runs an io_context that owns
// every transfer, waits on curl's sockets as descriptor waits and on curl's own time-outs as a timer.
// Submissions and cancellations from other threads are posted to it; nothing else touches a transfer.
// curl's time-outs are curl's own clock, which it reads itself: that timer only tells curl to look.
class MoteurHttp {
public:
    static Resultat<std::shared_ptr<MoteurHttp>> creer() {
        static const bool global = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!global) return echec("initialisation de libcurl impossible");
        CURLM* multi = curl_multi_init();
        if (multi == nullptr) return echec("curl_multi_init a échoué");
        auto moteur = std::shared_ptr<MoteurHttp>(new MoteurHttp(multi));
        auto fil = FilPossede::lancer("qiv-http", [m = moteur.get()] { m->contexte_.run(); });
        if (!fil) return echec(std::move(fil.error()));
        moteur->fil_ = std::move(*fil);
        return moteur;
    }

    // Never on the pool's own thread: nothing of a caller's is released there (see `terminer`).
    ~MoteurHttp() {
        asio::post(contexte_, [this] { arreter(); });
        fil_.joindre();
        curl_multi_cleanup(multi_);
    }

    std::uint64_t nouvel_id() { return ++dernier_id_; }

    void soumettre(std::unique_ptr<Transfert> transfert) {
        asio::post(contexte_, [this, t = std::move(transfert)]() mutable { ajouter(std::move(t)); });
    }

    void annuler(std::uint64_t id) {
        asio::post(contexte_, [this, id] { retirer(id); });
    }

private:
    // One socket curl uses, and the waits it asked for. Kept alive by its waits: a wait that ends after curl
    // dropped the socket finds it no longer watched.
    struct Surveillance {
        Surveillance(asio::io_context& contexte, curl_socket_t s) : flux(contexte, s), socket(s) {}
        asio::posix::stream_descriptor flux;
        curl_socket_t socket;
        int voulu = 0;  // CURL_POLL_IN, CURL_POLL_OUT or both
        bool lecture = false, ecriture = false;  // waits under way
        bool surveillee = true;
    };

    explicit MoteurHttp(CURLM* multi) : multi_(multi), travail_(asio::make_work_guard(contexte_)), minuterie_(contexte_) {
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &MoteurHttp::sur_socket);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &MoteurHttp::sur_minuterie);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }

    void ajouter(std::unique_ptr<Transfert> t) {
        if (arrete_) return terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::annulee, "client HTTP arrêté"}));
        if (t->annulation && t->annulation->load()) {
            return terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::annulee, "requête annulée"}));
        }
        CURL* facile = t->facile;
        if (curl_multi_add_handle(multi_, facile) != CURLM_OK) {
            return terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::autre, "curl_multi_add_handle"}));
        }
        actifs_.emplace(facile, std::move(t));
    }

    // A transfer not added yet is cancelled by its flag when it comes (`ajouter`).
    void retirer(std::uint64_t id) {
        const auto it = std::ranges::find_if(actifs_, [id](const auto& e) { return e.second->id == id; });
        if (it == actifs_.end()) return;
        curl_multi_remove_handle(multi_, it->first);
        auto t = std::move(it->second);
        actifs_.erase(it);
        terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::annulee, "requête annulée"}));
    }

    void arreter() {
        arrete_ = true;
        for (auto& [facile, t] : std::exchange(actifs_, {})) {
            curl_multi_remove_handle(multi_, facile);
            terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::annulee, "client HTTP arrêté"}));
        }
        for (auto& [socket, s] : std::exchange(surveilles_, {})) {
            s->surveillee = false;
            s->flux.release();
        }
        minuterie_.cancel();
        travail_.reset();
    }

    // Once stopped (curl closes its cached connections in `curl_multi_cleanup`) nothing is watched any more.
    static int sur_socket(CURL*, curl_socket_t socket, int quoi, void* moteur, void*) {
        auto* m = static_cast<MoteurHttp*>(moteur);
        if (!m->arrete_) m->surveiller(socket, quoi);
        return 0;
    }

    static int sur_minuterie(CURLM*, long ms, void* moteur) {
        auto* m = static_cast<MoteurHttp*>(moteur);
        if (!m->arrete_) m->programmer(ms);
        return 0;
    }

    void surveiller(curl_socket_t socket, int quoi) {
        auto it = surveilles_.find(socket);
        if (quoi == CURL_POLL_REMOVE) {
            if (it == surveilles_.end()) return;
            // The socket stays curl's: let go, never closed, before curl closes it.
            it->second->surveillee = false;
            it->second->flux.release();
            surveilles_.erase(it);
            return;
        }
        if (it == surveilles_.end()) it = surveilles_.emplace(socket, std::make_shared<Surveillance>(contexte_, socket)).first;
        it->second->voulu = quoi;
        armer(it->second);
    }

    void armer(const std::shared_ptr<Surveillance>& s) {
        if ((s->voulu & CURL_POLL_IN) && !s->lecture) {
            s->lecture = true;
            s->flux.async_wait(asio::posix::stream_descriptor::wait_read, [this, s](boost::system::error_code ec) {
                s->lecture = false;
                if (!ec && s->surveillee) agir(s, CURL_CSELECT_IN);
            });
        }
        if ((s->voulu & CURL_POLL_OUT) && !s->ecriture) {
            s->ecriture = true;
            s->flux.async_wait(asio::posix::stream_descriptor::wait_write, [this, s](boost::system::error_code ec) {
                s->ecriture = false;
                if (!ec && s->surveillee) agir(s, CURL_CSELECT_OUT);
            });
        }
    }

    // curl asks to be called back after `ms` (at once for 0), or no more (-1).
    void programmer(long ms) {
        if (ms < 0) {
            minuterie_.cancel();
            return;
        }
        minuterie_.expires_after(std::chrono::milliseconds(ms));
        minuterie_.async_wait([this](boost::system::error_code ec) {
            if (!ec) agir(nullptr, 0);
        });
    }

    // Tells curl what happened on a socket (or that its time came), then concludes the transfers it ended.
    void agir(const std::shared_ptr<Surveillance>& s, int evenements) {
        int en_cours = 0;
        curl_multi_socket_action(multi_, s ? s->socket : CURL_SOCKET_TIMEOUT, evenements, &en_cours);
        int restants = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &restants)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* facile = message->easy_handle;
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi_, facile);
            const auto it = actifs_.find(facile);
            if (it == actifs_.end()) continue;
            auto t = std::move(it->second);
            actifs_.erase(it);
            conclure(std::move(t), code);
        }
        // The socket is still watched for what curl wants of it: the wait that just ended starts again.
        if (s && s->surveillee) armer(s);
    }

    static void conclure(std::unique_ptr<Transfert> t, CURLcode code) {
        if (code == CURLE_OK || (t->corps_laisse && !t->trop_grand && !t->arret)) {
            curl_easy_getinfo(t->facile, CURLINFO_RESPONSE_CODE, &t->reponse.statut);
            ReponseHttp reponse = std::move(t->reponse);
            return terminer(std::move(t), std::move(reponse));
        }
        ErreurHttp erreur{genre_de(code), t->erreur[0] ? t->erreur : curl_easy_strerror(code)};
        if (t->trop_grand) {
            erreur = {GenreErreurHttp::corps_trop_grand, "corps de réponse trop grand", 0, t->recus};
            erreur.taille_max = t->taille_max;
        } else if (t->longueur_refusee) {
            erreur = {GenreErreurHttp::longueur_trop_grande, "longueur annoncée trop grande", 0, *t->longueur_refusee};
            erreur.taille_max = t->taille_max;
        } else if (t->arret) {
            erreur = {GenreErreurHttp::arret_demande, std::move(*t->arret)};
        } else if (!t->adresse_refusee.empty() && code == CURLE_COULDNT_CONNECT) {
            erreur = {GenreErreurHttp::destination_refusee,
                      "adresse locale ou privée refusée : " + t->adresse_refusee};
        } else if (t->exterieure && code == CURLE_UNSUPPORTED_PROTOCOL) {
            erreur = {GenreErreurHttp::redirection_refusee, "redirection hors HTTPS refusée"};
        }
        if (t->tete_finale) erreur.statut_recu = t->statut_courant;
        long systeme = 0;
        if (curl_easy_getinfo(t->facile, CURLINFO_OS_ERRNO, &systeme) == CURLE_OK) erreur.erreur_systeme = static_cast<int>(systeme);
        terminer(std::move(t), std::unexpected(std::move(erreur)));
    }

    CURLM* multi_;
    asio::io_context contexte_;
    asio::executor_work_guard<asio::io_context::executor_type> travail_;
    asio::steady_timer minuterie_;
    std::map<CURL*, std::unique_ptr<Transfert>> actifs_;
    std::map<curl_socket_t, std::shared_ptr<Surveillance>> surveilles_;
    bool arrete_ = false;
    std::atomic<std::uint64_t> dernier_id_{0};
    FilPossede fil_;  // last: joined before the rest goes
};

namespace {

std::unique_ptr<Transfert> preparer(RequeteHttp& requete, const OptionsClientHttp& options,
                                    std::string& erreur_preparation) {
    auto t = std::make_unique<Transfert>();
    t->facile = curl_easy_init();
    if (t->facile == nullptr) {
        erreur_preparation = "curl_easy_init a échoué";
        return nullptr;
    }
    if (requete.destination_exterieure && !minuscules(requete.url.substr(0, 8)).starts_with("https://")) {
        erreur_preparation = "seul HTTPS est permis vers une adresse extérieure";
        return nullptr;
    }
    CURL* c = t->facile;
    t->taille_max = requete.taille_max_corps.value_or(options.taille_max_corps);
    t->suit_redirections = options.redirections_max > 0;
    t->lire_corps = requete.lire_corps;
    t->exterieure = requete.destination_exterieure;
    t->controler_tete = std::move(requete.controler_tete);
    t->recevoir_corps = std::move(requete.recevoir_corps);
    curl_easy_setopt(c, CURLOPT_URL, requete.url.c_str());
    const char* protocoles = requete.destination_exterieure ? "https" : "http,https";
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocoles);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocoles);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &ouvrir_socket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, t.get());
    if (requete.destination_exterieure) {
        t->destinations_permises = options.destinations_locales_permises;
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    }
    if (!options.autorites_supplementaires.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, options.autorites_supplementaires.c_str());
    }
    curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t->erreur);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &recevoir_corps);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &recevoir_entete);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, t.get());
    const auto delai = requete.delai.value_or(options.delai_total);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(delai.count()));
    if (options.redirections_max > 0) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(options.redirections_max));
    }

    // A header value with a line break would let its sender add headers of its own.
    const auto ajouter_entete = [&](const std::string& nom, const std::string& valeur) {
        if (nom.find_first_of("\r\n:") != std::string::npos || valeur.find_first_of("\r\n") != std::string::npos) {
            erreur_preparation = "en-tête HTTP invalide : " + nom;
            return false;
        }
        // libcurl drops "Nom:" with nothing after it; "Nom;" sends it empty.
        t->entetes = curl_slist_append(t->entetes, (valeur.empty() ? nom + ";" : nom + ": " + valeur).c_str());
        return true;
    };
    for (const auto& [nom, valeur] : options.entetes_defaut) {
        if (!ajouter_entete(nom, valeur)) return nullptr;
    }
    for (const auto& [nom, valeur] : requete.entetes) {
        if (!ajouter_entete(nom, valeur)) return nullptr;
    }
    // No "Expect: 100-continue" round trip before bodies.
    t->entetes = curl_slist_append(t->entetes, "Expect:");
    // A POST, PUT, PATCH or DELETE without a body announces no type: libcurl would announce a form.
    const auto nomme_type = [](const Entetes& entetes) {
        return std::ranges::any_of(entetes, [](const auto& entete) { return minuscules(entete.first) == "content-type"; });
    };
    if (requete.methode != MethodeHttp::get && requete.corps.empty() && requete.multipart.empty() &&
        !nomme_type(options.entetes_defaut) && !nomme_type(requete.entetes)) {
        t->entetes = curl_slist_append(t->entetes, "Content-Type:");
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, t->entetes);

    switch (requete.methode) {
        case MethodeHttp::get: break;
        case MethodeHttp::post: curl_easy_setopt(c, CURLOPT_POST, 1L); break;
        case MethodeHttp::put: curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT"); break;
        case MethodeHttp::patch: curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PATCH"); break;
        case MethodeHttp::delete_: curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    }
    if (!requete.multipart.empty()) {
        t->mime = curl_mime_init(c);
        for (const auto& partie : requete.multipart) {
            curl_mimepart* p = curl_mime_addpart(t->mime);
            curl_mime_name(p, partie.nom.c_str());
            curl_mime_data(p, partie.contenu.data(), partie.contenu.size());
            if (!partie.nom_fichier.empty()) curl_mime_filename(p, partie.nom_fichier.c_str());
            if (!partie.type_contenu.empty()) curl_mime_type(p, partie.type_contenu.c_str());
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, t->mime);
    } else if (requete.methode != MethodeHttp::get || !requete.corps.empty()) {
        t->corps_envoye = std::move(requete.corps);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, t->corps_envoye.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->corps_envoye.size()));
        if (requete.methode == MethodeHttp::get) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "GET");
    }
    return t;
}

}  // namespace

Resultat<ClientHttp> ClientHttp::creer(OptionsClientHttp options) {
    auto moteur = MoteurHttp::creer();
    if (!moteur) return echec(std::move(moteur.error()));
    return ClientHttp(std::move(*moteur), std::make_shared<const OptionsClientHttp>(std::move(options)));
}

ClientHttp ClientHttp::avec_options(OptionsClientHttp options) const {
    return ClientHttp(moteur_, std::make_shared<const OptionsClientHttp>(std::move(options)));
}

void ClientHttp::lancer(RequeteHttp requete, Completion completion, asio::cancellation_slot slot) const {
    std::string erreur;
    auto transfert = preparer(requete, *options_, erreur);
    if (!transfert) return completion(std::unexpected(ErreurHttp{GenreErreurHttp::requete_invalide, erreur}), nullptr);
    transfert->completion = std::move(completion);
    transfert->id = moteur_->nouvel_id();
    if (slot.is_connected()) {
        transfert->annulation = std::make_shared<std::atomic<bool>>(false);
        slot.assign([moteur = std::weak_ptr<MoteurHttp>(moteur_), id = transfert->id,
                     annulation = transfert->annulation](asio::cancellation_type) {
            *annulation = true;
            if (auto m = moteur.lock()) m->annuler(id);
        });
    }
    moteur_->soumettre(std::move(transfert));
}

bool valeur_entete_valide(std::string_view valeur) noexcept {
    return std::ranges::none_of(valeur, [](char c) {
        const auto octet = static_cast<unsigned char>(c);
        return (octet < 0x20 && octet != '\t') || octet == 0x7F;
    });
}

std::optional<std::string_view> ReponseHttp::entete(std::string_view nom) const {
    const std::string bas = minuscules(nom);
    for (const auto& [n, v] : entetes) {
        if (n == bas) return v;
    }
    return std::nullopt;
}

std::string ReponseHttp::texte() const {
    std::string charset = charset_de(entete("content-type").value_or(""));
    std::string_view octets = corps;
    if (charset.empty() || charset == "utf-8" || charset == "utf8") {
        if (octets.starts_with("\xEF\xBB\xBF")) octets.remove_prefix(3);
        return utf8_avec_remplacement(octets);
    }
    return convertir_vers_utf8(octets, charset);
}

}  // namespace reseau
