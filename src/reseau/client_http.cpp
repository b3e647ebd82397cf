#include "reseau/client_http.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iconv.h>
#include <map>
#include <mutex>

#include <sys/socket.h>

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

class MoteurHttp {
public:
    static Resultat<std::shared_ptr<MoteurHttp>> creer() {
        static const bool global = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!global) return echec("initialisation de libcurl impossible");
        CURLM* multi = curl_multi_init();
        if (multi == nullptr) return echec("curl_multi_init a échoué");
        auto moteur = std::shared_ptr<MoteurHttp>(new MoteurHttp(multi));
        auto fil = FilPossede::lancer("qiv-http", [m = moteur.get()] { m->boucle(); });
        if (!fil) return echec(std::move(fil.error()));
        moteur->fil_ = std::move(*fil);
        return moteur;
    }

    // Never on the pool's own thread: nothing of a caller's is released there (see `terminer`).
    ~MoteurHttp() {
        {
            std::lock_guard verrou(mutex_);
            arret_ = true;
        }
        curl_multi_wakeup(multi_);
        fil_.joindre();
        curl_multi_cleanup(multi_);
    }

    std::uint64_t nouvel_id() { return ++dernier_id_; }

    void soumettre(std::unique_ptr<Transfert> transfert) {
        {
            std::lock_guard verrou(mutex_);
            nouveaux_.push_back(std::move(transfert));
        }
        curl_multi_wakeup(multi_);
    }

    void annuler(std::uint64_t id) {
        {
            std::lock_guard verrou(mutex_);
            annulations_.push_back(id);
        }
        curl_multi_wakeup(multi_);
    }

private:
    explicit MoteurHttp(CURLM* multi) : multi_(multi) {}

    void boucle() {
        std::map<CURL*, std::unique_ptr<Transfert>> actifs;
        for (;;) {
            std::deque<std::unique_ptr<Transfert>> nouveaux;
            std::deque<std::uint64_t> annulations;
            {
                std::lock_guard verrou(mutex_);
                if (arret_) break;
                nouveaux.swap(nouveaux_);
                annulations.swap(annulations_);
            }
            for (auto& t : nouveaux) {
                CURL* facile = t->facile;
                if (curl_multi_add_handle(multi_, facile) != CURLM_OK) {
                    terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::autre, "curl_multi_add_handle"}));
                    continue;
                }
                actifs.emplace(facile, std::move(t));
            }
            for (const auto id : annulations) {
                const auto it = std::ranges::find_if(actifs, [id](const auto& e) { return e.second->id == id; });
                if (it == actifs.end()) {
                    // Not started yet: it may still wait among the new ones of the next turn.
                    std::lock_guard verrou(mutex_);
                    const auto attente = std::ranges::find_if(nouveaux_, [id](const auto& t) { return t->id == id; });
                    if (attente != nouveaux_.end()) {
                        auto t = std::move(*attente);
                        nouveaux_.erase(attente);
                        terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::annulee, "requête annulée"}));
                    }
                    continue;
                }
                curl_multi_remove_handle(multi_, it->first);
                auto t = std::move(it->second);
                actifs.erase(it);
                terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::annulee, "requête annulée"}));
            }
            int en_cours = 0;
            curl_multi_perform(multi_, &en_cours);
            int restants = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &restants)) {
                if (message->msg != CURLMSG_DONE) continue;
                CURL* facile = message->easy_handle;
                const CURLcode code = message->data.result;
                curl_multi_remove_handle(multi_, facile);
                const auto it = actifs.find(facile);
                if (it == actifs.end()) continue;
                auto t = std::move(it->second);
                actifs.erase(it);
                conclure(std::move(t), code);
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        std::deque<std::unique_ptr<Transfert>> restants;
        {
            std::lock_guard verrou(mutex_);
            restants.swap(nouveaux_);
        }
        for (auto& [facile, t] : actifs) {
            curl_multi_remove_handle(multi_, facile);
            restants.push_back(std::move(t));
        }
        for (auto& t : restants) {
            terminer(std::move(t), std::unexpected(ErreurHttp{GenreErreurHttp::annulee, "client HTTP arrêté"}));
        }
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
    FilPossede fil_;
    std::mutex mutex_;
    bool arret_ = false;
    std::deque<std::unique_ptr<Transfert>> nouveaux_;
    std::deque<std::uint64_t> annulations_;
    std::atomic<std::uint64_t> dernier_id_{0};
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
        slot.assign([moteur = std::weak_ptr<MoteurHttp>(moteur_), id = transfert->id](asio::cancellation_type) {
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
