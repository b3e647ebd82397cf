#include "serveur/serveur_http.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <type_traits>
#include <variant>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <fmt/format.h>

#include "lib/journal.hpp"
#include "lib/runtime.hpp"
#include "lib/texte_erreur.hpp"
#include "serveur/regles_http.hpp"
#include "serveur/relais_websocket.hpp"

namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

constexpr std::string_view cible = ServeurDiffusion::cible;
constexpr auto avec_tuple = asio::as_tuple(asio::use_awaitable);

struct Descripteur {
    int fd = -1;
    Descripteur() = default;
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    ~Descripteur() {
        if (fd >= 0) ::close(fd);
    }
};

// A file answer: its header, then a byte range of the open file, read in 64 KiB chunks on the blocking
// pool and written one chunk at a time.
struct ReponseFichier {
    http::response<http::empty_body> entete;
    std::shared_ptr<Descripteur> fichier;
    std::uint64_t debut = 0;
    std::uint64_t longueur = 0;

};


using Requete = http::request<http::string_body>;
using ReponseTexte = http::response<http::string_body>;
using Reponse = std::variant<ReponseTexte, ReponseFichier>;

// The message of either kind of answer (its header fields and status).
ReponseTexte& message(ReponseTexte& r) { return r; }
http::response<http::empty_body>& message(ReponseFichier& r) { return r.entete; }


ReponseTexte reponse_texte(const Requete& requete, http::status statut, std::string corps = {},
                           std::string_view type = {}) {
    ReponseTexte reponse(statut, requete.version());
    if (!type.empty()) reponse.set(http::field::content_type, type);
    reponse.body() = std::move(corps);
    reponse.prepare_payload();
    return reponse;
}

std::optional<std::string_view> entete(const Requete& requete, http::field champ) {
    const auto it = requete.find(champ);
    if (it == requete.end()) return std::nullopt;
    return std::string_view(it->value().data(), it->value().size());
}

// A header value outside visible ASCII (and tab) counts as empty.
std::string_view type_visible(std::string_view type) {
    for (const unsigned char c : type) {
        if (c != '\t' && (c < 32 || c > 126)) return {};
    }
    return type;
}

// Runs on the blocking pool: opens the file and reads its size and date from the open descriptor.
Reponse servir_fichier(const Requete& requete, const std::filesystem::path& chemin, std::string_view type) {
    auto descripteur = std::make_shared<Descripteur>();
    descripteur->fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat infos {};
    if (descripteur->fd < 0 || ::fstat(descripteur->fd, &infos) != 0 || !S_ISREG(infos.st_mode)) {
        return reponse_texte(requete, http::status::not_found);
    }
    const auto taille = static_cast<std::uint64_t>(infos.st_size);
    const auto depuis_epoque = std::chrono::seconds(infos.st_mtim.tv_sec) + std::chrono::nanoseconds(infos.st_mtim.tv_nsec);
    const auto modification_fichier = std::chrono::file_clock::from_sys(
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(depuis_epoque)));
    const auto modification = regles_http::en_horloge_systeme(modification_fichier);
    const auto etiquette = regles_http::etiquette(taille, modification_fichier);

    const auto poser_validateurs = [&](auto& reponse) {
        reponse.set(http::field::etag, etiquette);
        reponse.set(http::field::last_modified, regles_http::date_http(modification));
    };

    if (regles_http::copie_a_jour(entete(requete, http::field::if_none_match),
                                  entete(requete, http::field::if_modified_since), etiquette, modification)) {
        ReponseTexte reponse(http::status::not_modified, requete.version());
        poser_validateurs(reponse);
        return reponse;
    }

    ReponseFichier reponse{http::response<http::empty_body>(http::status::ok, requete.version()), descripteur, 0, taille};
    auto& tete = reponse.entete;
    tete.set(http::field::content_type, type);
    tete.set(http::field::accept_ranges, "bytes");
    poser_validateurs(tete);
    const auto plage = entete(requete, http::field::range);
    if (plage && regles_http::plage_valide(entete(requete, http::field::if_range), etiquette, modification)) {
        const auto lecture = regles_http::lire_plage(*plage, taille);
        if (lecture.issue == regles_http::IssuePlage::insatisfiable) {
            auto refus = reponse_texte(requete, http::status::range_not_satisfiable);
            refus.set(http::field::content_range, fmt::format("bytes */{}", taille));
            return refus;
        }
        if (lecture.issue == regles_http::IssuePlage::plage) {
            tete.result(http::status::partial_content);
            tete.set(http::field::content_range,
                     fmt::format("bytes {}-{}/{}", lecture.plage.debut,
                                 lecture.plage.debut + lecture.plage.longueur - 1, taille));
            reponse.debut = lecture.plage.debut;
            reponse.longueur = lecture.plage.longueur;
        }
    }
    tete.content_length(reponse.longueur);
    if (requete.method() == http::verb::head) {
        // Same headers, no body.
        ReponseTexte sans_corps(tete.result(), requete.version());
        for (const auto& champ : tete) sans_corps.set(champ.name_string(), champ.value());
        sans_corps.content_length(reponse.longueur);
        return sans_corps;
    }
    return reponse;
}

bool methode_fichier(const Requete& requete) {
    return requete.method() == http::verb::get || requete.method() == http::verb::head;
}

Reponse servir_medias(const Requete& requete, const ServeurDiffusion& etat, std::string_view reste) {
    if (!methode_fichier(requete)) return reponse_texte(requete, http::status::method_not_allowed);
    const auto resolu = regles_http::resoudre(etat.dossier_medias(), reste);
    if (resolu.issue == regles_http::IssueChemin::refuse) return reponse_texte(requete, http::status::bad_request);
    if (resolu.issue == regles_http::IssueChemin::absent) return reponse_texte(requete, http::status::not_found);
    const auto type = regles_http::type_par_extension(resolu.fichier);
    // Only images, videos and sounds leave the media folder, complete or by ranges alike.
    if (!regles_http::type_medias_autorise(type)) {
        journal::attention(cible, "[Serveur] MIME non autorisé servi sur /medias : {}", type_visible(type));
        return reponse_texte(requete, http::status::forbidden, "Type de fichier non autorisé",
                             "text/plain; charset=utf-8");
    }
    return servir_fichier(requete, resolu.fichier, type);
}

Reponse servir_pages(const Requete& requete, const ServeurDiffusion& etat, std::string_view chemin) {
    if (!methode_fichier(requete)) return reponse_texte(requete, http::status::method_not_allowed);
    if (!etat.dossier_pages()) return reponse_texte(requete, http::status::not_found);
    const auto& dossier = *etat.dossier_pages();
    auto resolu = regles_http::resoudre(dossier, chemin);
    if (resolu.issue == regles_http::IssueChemin::refuse) return reponse_texte(requete, http::status::bad_request);
    // The page is a single-page application: every unknown path gets its start page.
    if (resolu.issue == regles_http::IssueChemin::absent) resolu = regles_http::resoudre(dossier, "/index.html");
    if (resolu.issue != regles_http::IssueChemin::fichier) return reponse_texte(requete, http::status::not_found);
    const auto type = regles_http::type_par_extension(resolu.fichier);
    auto reponse = servir_fichier(requete, resolu.fichier, type);
    if (regles_http::sans_cache(type)) {
        std::visit([](auto& r) { message(r).set(http::field::cache_control, "no-cache, no-store, must-revalidate"); },
                   reponse);
    }
    return reponse;
}

// The most a body read asks of the socket at once (Beast's own cap on one read).
constexpr std::uint64_t taille_lecture_corps = 64 * 1024;

Reponse post_etat(const Requete& requete, ServeurDiffusion& etat) {
    const auto type = entete(requete, http::field::content_type).value_or("");
    const auto essentiel = type.substr(0, type.find(';'));
    if (!beast::iequals(beast::string_view(essentiel.data(), essentiel.size()), "application/json")) {
        return reponse_texte(requete, http::status::unsupported_media_type);
    }
    auto texte = regles_http::json_client_normalise(requete.body());
    if (!texte) return reponse_texte(requete, http::status::bad_request);
    etat.pousser_snapshot_texte(std::make_shared<const std::string>(std::move(*texte)));
    return reponse_texte(requete, http::status::ok);
}

// Every write must be taken by the client within `delai`: one that stops reading is cut off.
asio::awaitable<bool> ecrire(beast::tcp_stream& flux, ReponseTexte& reponse, std::chrono::milliseconds delai) {
    flux.expires_after(delai);
    auto [ec, octets] = co_await http::async_write(flux, reponse, avec_tuple);
    co_return !ec;
}

asio::awaitable<bool> ecrire(beast::tcp_stream& flux, ReponseFichier& reponse, std::chrono::milliseconds delai) {
    http::response_serializer<http::empty_body> serialiseur(reponse.entete);
    flux.expires_after(delai);
    auto [ec, octets] = co_await http::async_write_header(flux, serialiseur, avec_tuple);
    if (ec) co_return false;
    std::vector<char> tampon(std::min<std::uint64_t>(reponse.longueur, 64 * 1024));
    auto position = reponse.debut;
    auto reste = reponse.longueur;
    while (reste > 0) {
        const auto voulu = static_cast<std::size_t>(std::min<std::uint64_t>(reste, tampon.size()));
        auto lire = [fd = reponse.fichier->fd, donnees = tampon.data(), voulu, position] {
            return ::pread(fd, donnees, voulu, static_cast<off_t>(position));
        };
        const auto lu = co_await executer_bloquant(std::move(lire));
        // The file shrank or failed under us: the announced length can no longer be kept.
        if (lu <= 0) co_return false;
        flux.expires_after(delai);
        auto [ec_corps, n] =
            co_await asio::async_write(flux, asio::buffer(tampon.data(), static_cast<std::size_t>(lu)), avec_tuple);
        if (ec_corps) co_return false;
        position += static_cast<std::uint64_t>(lu);
        reste -= static_cast<std::uint64_t>(lu);
    }
    co_return true;
}

// The answer to a connection refused before anything of it is read (the server is full): written at
// once to the fresh socket, whose send buffer is empty, then the socket is closed.
void refuser_connexion(tcp::socket& socket) {
    boost::system::error_code ec;
    socket.non_blocking(true, ec);
    // What the client already sent is read first: closing with unread data would reset the connection
    // and could destroy the answer before the client reads it.
    std::array<char, 4096> poubelle{};
    for (int i = 0; i < 4 && !ec; ++i) socket.read_some(asio::buffer(poubelle), ec);
    constexpr std::string_view refus =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\nRetry-After: 1\r\n\r\n";
    socket.write_some(asio::buffer(refus.data(), refus.size()), ec);
    socket.shutdown(tcp::socket::shutdown_send, ec);
    socket.close(ec);
}

struct SessionHttp {
    explicit SessionHttp(tcp::socket socket) : flux(std::move(socket)) {}
    beast::tcp_stream flux;
    bool attend_requete = false;  // idle between two exchanges: a stop closes it at once
    bool arretee = false;         // the server stopped: the exchange under way is the last one
    std::unique_ptr<RegistreConnexions::Inscription> inscription;
};

// Ends an HTTP connection from any thread: at once when it waits for a request, after the exchange under
// way otherwise (that exchange is bounded by the write time-out).
std::function<void()> fermeture(const std::shared_ptr<SessionHttp>& session) {
    return [faible = std::weak_ptr<SessionHttp>(session)] {
        auto s = faible.lock();
        if (!s) return;
        asio::post(s->flux.get_executor(), [s] {
            s->arretee = true;
            if (s->attend_requete) s->flux.cancel();
        });
    };
}

class ServeurHttp final : public TacheServeur, public std::enable_shared_from_this<ServeurHttp> {
public:
    ServeurHttp(tcp::acceptor accepteur, std::shared_ptr<ServeurDiffusion> etat, std::uint16_t port,
                const OptionsDemarrage& options)
        : options_(options),
          horloge_(options.horloge ? options.horloge : horloge_systeme()),
          port_(port),
          accepteur_(std::move(accepteur)),
          brin_(asio::make_strand(accepteur_.get_executor())),
          etat_(std::move(etat)),
          origines_(regles_http::origines_autorisees(port)),
          connexions_(std::make_shared<RegistreConnexions>(
              options.connexions_max > 0 ? options.connexions_max : connexions_max_par_defaut())) {}

    void lancer() { asio::co_spawn(brin_, accepter(shared_from_this()), asio::detached); }

    void arreter() override {
        if (arret_.exchange(true)) return;
        journal::info(cible, "[Serveur] Arrêt demandé, fermeture gracieuse");
        asio::post(brin_, [soi = shared_from_this()] {
            boost::system::error_code ignore;
            soi->accepteur_.close(ignore);
        });
        connexions_->fermer_tout();
    }

    std::shared_ptr<RegistreConnexions> connexions() const override { return connexions_; }

private:
    static asio::awaitable<void> accepter(std::shared_ptr<ServeurHttp> soi) {
        bool plein_signale = false;
        while (!soi->arret_.load()) {
            auto [ec, socket] =
                co_await soi->accepteur_.async_accept(asio::make_strand(soi->accepteur_.get_executor()), avec_tuple);
            if (ec == asio::error::operation_aborted || !soi->accepteur_.is_open()) break;
            if (ec) {
                // Out of descriptors and the like: say so, breathe, and keep serving.
                journal::erreur(cible, "[Serveur] Erreur serveur de diffusion : {}", texte_erreur(ec));
                auto pause = soi->horloge_->minuterie(co_await asio::this_coro::executor);
                co_await attendre_jusqua(*pause, soi->horloge_->maintenant() + std::chrono::seconds(1));
                continue;
            }
            ::fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC);  // never inherited by a child process
            auto session = std::make_shared<SessionHttp>(std::move(socket));
            session->inscription = soi->connexions_->inscrire(fermeture(session));
            if (!session->inscription) {
                if (soi->arret_.load()) break;
                if (!std::exchange(plein_signale, true)) {
                    journal::attention(cible, "[Serveur] {} connexions ouvertes : nouvelles connexions refusées (503)",
                                       soi->connexions_->maximum());
                }
                refuser_connexion(session->flux.socket());
                continue;
            }
            plein_signale = false;
            boost::system::error_code ignore;
            session->flux.socket().set_option(tcp::no_delay(true), ignore);
            auto executeur = session->flux.get_executor();
            asio::co_spawn(executeur, servir(soi, std::move(session)), asio::detached);
        }
    }

    void poser_cors(const Requete& requete, http::fields& champs) const {
        champs.set(http::field::vary, regles_http::entete_vary);
        if (const auto origine = entete(requete, http::field::origin);
            origine && regles_http::origine_acceptee(origines_, origine)) {
            champs.set(http::field::access_control_allow_origin, *origine);
        }
    }

    // The routes that touch no file; nothing for the file routes.
    std::optional<ReponseTexte> traiter_sans_fichier(const Requete& requete, std::string_view chemin) const {
        if (requete.method() == http::verb::options) {
            auto reponse = reponse_texte(requete, http::status::ok);
            reponse.set(http::field::access_control_allow_methods, regles_http::methodes_autorisees);
            reponse.set(http::field::access_control_allow_headers, regles_http::entetes_autorises);
            return reponse;
        }
        if (chemin == "/etat") {
            if (requete.method() == http::verb::post) {
                auto reponse = post_etat(requete, *etat_);
                return std::move(std::get<ReponseTexte>(reponse));
            }
            if (requete.method() == http::verb::get) return reponse_texte(requete, http::status::bad_request);
            return reponse_texte(requete, http::status::method_not_allowed);
        }
        if (chemin == "/costream") {
            if (requete.method() == http::verb::get) return reponse_texte(requete, http::status::bad_request);
            return reponse_texte(requete, http::status::method_not_allowed);
        }
        return std::nullopt;
    }

    // The file routes, on the blocking pool: path canonicalisation, open and fstat touch the disk.
    Reponse traiter_fichier(const Requete& requete, std::string_view chemin) const {
        if (chemin == "/medias" || chemin.starts_with("/medias/")) {
            auto reponse = servir_medias(requete, *etat_, chemin.substr(7));
            // The players of both pages read media by ranges: what was asked and answered shows why one stays silent.
            const auto statut = std::visit(
                [](const auto& r) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(r)>, ReponseFichier>) return r.entete.result_int();
                    else return r.result_int();
                },
                reponse);
            journal::debug(cible, "[Serveur] {} {} (Range : {}) → {}", std::string_view(requete.method_string()), chemin,
                           entete(requete, http::field::range).value_or("aucune"), statut);
            return reponse;
        }
        return servir_pages(requete, *etat_, chemin);
    }

    // A request from a page of another site is refused before anything changes: its Host names another
    // server (a name made to resolve to 127.0.0.1), or a write comes from a foreign Origin.
    std::optional<ReponseTexte> refus_provenance(const Requete& requete) const {
        if (!regles_http::hote_accepte(entete(requete, http::field::host), port_)) {
            return reponse_texte(requete, http::status::forbidden, "Hôte non autorisé",
                                 "text/plain; charset=utf-8");
        }
        const bool ecriture = requete.method() == http::verb::post;
        if (ecriture && !regles_http::origine_acceptee(origines_, entete(requete, http::field::origin))) {
            return reponse_texte(requete, http::status::forbidden, "Origine non autorisée", "text/plain; charset=utf-8");
        }
        return std::nullopt;
    }

    static asio::awaitable<void> servir(std::shared_ptr<ServeurHttp> soi, std::shared_ptr<SessionHttp> s) {
        beast::flat_buffer tampon;
        bool premiere = true;
        const auto& options = soi->options_;
        while (!soi->arret_.load() && !s->arretee) {
            http::request_parser<http::string_body> analyseur;
            analyseur.body_limit(regles_http::limite_corps);
            // A connection that has not yet sent a whole request gets little time: idle connections
            // opened by the thousand must not hold the descriptors.
            s->flux.expires_after(premiere ? options.delai_entetes : options.delai_inactivite);
            premiere = false;
            s->attend_requete = true;
            auto [ec_entete, n_entete] = co_await http::async_read_header(s->flux, tampon, analyseur, avec_tuple);
            s->attend_requete = false;
            // A body announced past the limit is refused on its header, before any of it is read.
            if (ec_entete && ec_entete != http::error::body_limit) break;

            if (auto refus = soi->refus_provenance(analyseur.get())) {
                soi->poser_cors(analyseur.get(), refus->base());
                refus->keep_alive(false);
                co_await ecrire(s->flux, *refus, options.delai_ecriture);
                break;
            }
            boost::system::error_code ec = ec_entete;
            if (!ec) {
                // Beast reads at most the buffer's free room at a time, and the parser empties it after
                // each read: without room made for the announced body, a 50 KB push took ~100 reads.
                if (const auto longueur = analyseur.content_length(); longueur && *longueur > 0) {
                    const auto voulu = tampon.size() + std::min<std::uint64_t>(*longueur, taille_lecture_corps);
                    if (tampon.capacity() < voulu) tampon.reserve(static_cast<std::size_t>(voulu));
                }
                s->flux.expires_after(options.delai_inactivite);
                auto [ec_corps, n] = co_await http::async_read(s->flux, tampon, analyseur, avec_tuple);
                ec = ec_corps;
            }
            if (ec == http::error::body_limit) {
                auto refus = reponse_texte(analyseur.get(), http::status::payload_too_large);
                refus.keep_alive(false);
                soi->poser_cors(analyseur.get(), refus.base());
                co_await ecrire(s->flux, refus, options.delai_ecriture);
                break;
            }
            if (ec) break;
            Requete requete = analyseur.release();
            const std::string_view cible_requete(requete.target().data(), requete.target().size());
            const auto chemin = cible_requete.substr(0, cible_requete.find('?'));

            if ((chemin == "/etat" || chemin == "/costream") && requete.method() == http::verb::get &&
                beast::websocket::is_upgrade(requete)) {
                // Browsers always name the page's origin on a WebSocket handshake: a page of another
                // site must not read the overlay state or drive the co-stream.
                if (regles_http::origine_acceptee(soi->origines_, entete(requete, http::field::origin))) {
                    s->flux.expires_never();
                    const ParametresRelais parametres{options.periode_ping, options.delai_ecriture, soi->horloge_};
                    lancer_relais(chemin == "/etat" ? GenreRelais::etat : GenreRelais::costream, std::move(s->flux),
                                  std::move(requete), soi->etat_, parametres, std::move(s->inscription));
                    co_return;
                }
                auto refus = reponse_texte(requete, http::status::forbidden, "Origine non autorisée",
                                           "text/plain; charset=utf-8");
                soi->poser_cors(requete, refus.base());
                refus.keep_alive(false);
                co_await ecrire(s->flux, refus, options.delai_ecriture);
                break;
            }

            std::optional<Reponse> reponse;
            if (!chemin.starts_with('/')) {
                reponse = reponse_texte(requete, http::status::bad_request);
            } else if (auto sans_fichier = soi->traiter_sans_fichier(requete, chemin)) {
                reponse = std::move(*sans_fichier);
            } else {
                auto fichier = [soi, &requete, chemin] { return soi->traiter_fichier(requete, chemin); };
                reponse = co_await executer_bloquant(std::move(fichier));
            }
            const bool garder = requete.keep_alive() && !soi->arret_.load() && !s->arretee;
            std::visit(
                [&](auto& r) {
                    soi->poser_cors(requete, message(r));
                    message(r).keep_alive(garder);
                },
                *reponse);
            auto ecriture = std::visit([&](auto& r) { return ecrire(s->flux, r, options.delai_ecriture); }, *reponse);
            const bool ecrit = co_await std::move(ecriture);
            if (!ecrit || !garder) break;
        }
        boost::system::error_code ignore;
        s->flux.socket().shutdown(tcp::socket::shutdown_send, ignore);
        s->flux.close();
    }

    OptionsDemarrage options_;
    std::shared_ptr<Horloge> horloge_;
    std::uint16_t port_;
    tcp::acceptor accepteur_;
    asio::strand<asio::any_io_executor> brin_;
    std::shared_ptr<ServeurDiffusion> etat_;
    std::vector<std::string> origines_;
    std::shared_ptr<RegistreConnexions> connexions_;
    std::atomic<bool> arret_{false};
};

}  // namespace

std::shared_ptr<TacheServeur> lancer_serveur_http(tcp::acceptor accepteur, std::shared_ptr<ServeurDiffusion> etat,
                                                  std::uint16_t port, const OptionsDemarrage& options) {
    auto serveur = std::make_shared<ServeurHttp>(std::move(accepteur), std::move(etat), port, options);
    serveur->lancer();
    return serveur;
}
