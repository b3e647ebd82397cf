#include "serveur/serveur_http.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <variant>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <fmt/format.h>

#include "lib/journal.hpp"
#include "serveur/regles_http.hpp"
#include "serveur/relais_websocket.hpp"

namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

constexpr std::string_view cible = ServeurDiffusion::cible;
constexpr auto avec_tuple = asio::as_tuple(asio::use_awaitable);
constexpr auto delai_requete = std::chrono::seconds(30);

// A byte range of an open file, sent in 64 KiB chunks.
struct CorpsFichier {
    struct Descripteur {
        int fd = -1;
        ~Descripteur() {
            if (fd >= 0) ::close(fd);
        }
    };
    struct value_type {
        std::shared_ptr<Descripteur> fichier;
        std::uint64_t debut = 0;
        std::uint64_t longueur = 0;
    };

    static std::uint64_t size(const value_type& corps) { return corps.longueur; }

    class writer {
    public:
        using const_buffers_type = asio::const_buffer;

        template <bool EstRequete, class Champs>
        writer(const http::header<EstRequete, Champs>&, const value_type& corps)
            : corps_(corps), position_(corps.debut), reste_(corps.longueur) {}

        void init(boost::system::error_code& ec) { ec = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::system::error_code& ec) {
            ec = {};
            if (reste_ == 0) return boost::none;
            const auto voulu = static_cast<std::size_t>(std::min<std::uint64_t>(reste_, tampon_.size()));
            const auto lu = ::pread(corps_.fichier->fd, tampon_.data(), voulu, static_cast<off_t>(position_));
            if (lu <= 0) {
                ec = lu == 0 ? boost::system::error_code(beast::http::error::short_read)
                             : boost::system::error_code(errno, boost::system::system_category());
                return boost::none;
            }
            position_ += static_cast<std::uint64_t>(lu);
            reste_ -= static_cast<std::uint64_t>(lu);
            return std::pair{asio::const_buffer(tampon_.data(), static_cast<std::size_t>(lu)), reste_ > 0};
        }

    private:
        const value_type& corps_;
        std::uint64_t position_;
        std::uint64_t reste_;
        std::vector<char> tampon_ = std::vector<char>(64 * 1024);
    };
};

using Requete = http::request<http::string_body>;
using ReponseTexte = http::response<http::string_body>;
using ReponseFichier = http::response<CorpsFichier>;
using Reponse = std::variant<ReponseTexte, ReponseFichier>;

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

Reponse servir_fichier(const Requete& requete, const std::filesystem::path& chemin, std::string_view type) {
    auto descripteur = std::make_shared<CorpsFichier::Descripteur>();
    descripteur->fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat infos {};
    if (descripteur->fd < 0 || ::fstat(descripteur->fd, &infos) != 0 || !S_ISREG(infos.st_mode)) {
        return reponse_texte(requete, http::status::not_found);
    }
    const auto taille = static_cast<std::uint64_t>(infos.st_size);
    const auto modification_fichier = std::filesystem::last_write_time(chemin);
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

    ReponseFichier reponse(http::status::ok, requete.version());
    reponse.set(http::field::content_type, type);
    reponse.set(http::field::accept_ranges, "bytes");
    poser_validateurs(reponse);
    reponse.body() = {descripteur, 0, taille};
    const auto plage = entete(requete, http::field::range);
    if (plage && regles_http::plage_valide(entete(requete, http::field::if_range), etiquette, modification)) {
        const auto lecture = regles_http::lire_plage(*plage, taille);
        if (lecture.issue == regles_http::IssuePlage::insatisfiable) {
            auto refus = reponse_texte(requete, http::status::range_not_satisfiable);
            refus.set(http::field::content_range, fmt::format("bytes */{}", taille));
            return refus;
        }
        if (lecture.issue == regles_http::IssuePlage::plage) {
            reponse.result(http::status::partial_content);
            reponse.set(http::field::content_range,
                        fmt::format("bytes {}-{}/{}", lecture.plage.debut,
                                    lecture.plage.debut + lecture.plage.longueur - 1, taille));
            reponse.body() = {descripteur, lecture.plage.debut, lecture.plage.longueur};
        }
    }
    reponse.content_length(reponse.body().longueur);
    if (requete.method() == http::verb::head) {
        // Same headers, no body.
        ReponseTexte tete(reponse.result(), requete.version());
        for (const auto& champ : reponse) tete.set(champ.name_string(), champ.value());
        tete.content_length(reponse.body().longueur);
        return tete;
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
        std::visit([](auto& r) { r.set(http::field::cache_control, "no-cache, no-store, must-revalidate"); }, reponse);
    }
    return reponse;
}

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

template <class R>
asio::awaitable<bool> ecrire(beast::tcp_stream& flux, R& reponse) {
    auto [ec, octets] = co_await http::async_write(flux, reponse, avec_tuple);
    co_return !ec;
}

struct SessionHttp {
    explicit SessionHttp(tcp::socket socket) : flux(std::move(socket)) {}
    beast::tcp_stream flux;
    bool attend_requete = false;  // idle between two exchanges: a stop closes it at once
};

class ServeurHttp final : public TacheServeur, public std::enable_shared_from_this<ServeurHttp> {
public:
    ServeurHttp(tcp::acceptor accepteur, std::shared_ptr<ServeurDiffusion> etat, std::uint16_t port,
                std::chrono::milliseconds periode_ping)
        : periode_ping_(periode_ping),
          accepteur_(std::move(accepteur)),
          brin_(asio::make_strand(accepteur_.get_executor())),
          etat_(std::move(etat)),
          origines_(regles_http::origines_autorisees(port)) {}

    void lancer() { asio::co_spawn(brin_, accepter(shared_from_this()), asio::detached); }

    void arreter() override {
        if (arret_.exchange(true)) return;
        journal::info(cible, "[Serveur] Arrêt demandé, fermeture gracieuse");
        asio::post(brin_, [soi = shared_from_this()] {
            boost::system::error_code ignore;
            soi->accepteur_.close(ignore);
        });
        std::lock_guard verrou(mutex_sessions_);
        for (const auto& faible : sessions_) {
            if (auto session = faible.lock()) {
                asio::post(session->flux.get_executor(), [session] {
                    if (session->attend_requete) session->flux.cancel();
                });
            }
        }
    }

private:
    static asio::awaitable<void> accepter(std::shared_ptr<ServeurHttp> soi) {
        while (!soi->arret_.load()) {
            auto [ec, socket] =
                co_await soi->accepteur_.async_accept(asio::make_strand(soi->accepteur_.get_executor()), avec_tuple);
            if (ec == asio::error::operation_aborted || !soi->accepteur_.is_open()) break;
            if (ec) {
                // Out of descriptors and the like: say so, breathe, and keep serving.
                journal::erreur(cible, "[Serveur] Erreur serveur de diffusion : {}", ec.message());
                asio::steady_timer pause(co_await asio::this_coro::executor, std::chrono::seconds(1));
                co_await pause.async_wait(avec_tuple);
                continue;
            }
            boost::system::error_code ignore;
            socket.set_option(tcp::no_delay(true), ignore);
            ::fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC);  // never inherited by a child process
            auto session = std::make_shared<SessionHttp>(std::move(socket));
            soi->inscrire(session);
            auto executeur = session->flux.get_executor();
            asio::co_spawn(executeur, servir(soi, std::move(session)), asio::detached);
        }
    }

    void inscrire(const std::shared_ptr<SessionHttp>& session) {
        std::lock_guard verrou(mutex_sessions_);
        std::erase_if(sessions_, [](const auto& faible) { return faible.expired(); });
        sessions_.push_back(session);
    }

    void poser_cors(const Requete& requete, http::fields& champs) const {
        champs.set(http::field::vary, regles_http::entete_vary);
        if (const auto origine = entete(requete, http::field::origin);
            origine && regles_http::origine_acceptee(origines_, origine)) {
            champs.set(http::field::access_control_allow_origin, *origine);
        }
    }

    Reponse traiter(const Requete& requete, std::string_view chemin) const {
        if (requete.method() == http::verb::options) {
            auto reponse = reponse_texte(requete, http::status::ok);
            reponse.set(http::field::access_control_allow_methods, regles_http::methodes_autorisees);
            reponse.set(http::field::access_control_allow_headers, regles_http::entetes_autorises);
            return reponse;
        }
        if (chemin == "/etat") {
            if (requete.method() == http::verb::post) return post_etat(requete, *etat_);
            if (requete.method() == http::verb::get) return reponse_texte(requete, http::status::bad_request);
            return reponse_texte(requete, http::status::method_not_allowed);
        }
        if (chemin == "/costream") {
            if (requete.method() == http::verb::get) return reponse_texte(requete, http::status::bad_request);
            return reponse_texte(requete, http::status::method_not_allowed);
        }
        if (chemin == "/medias" || chemin.starts_with("/medias/")) {
            return servir_medias(requete, *etat_, chemin.substr(7));
        }
        return servir_pages(requete, *etat_, chemin);
    }

    static asio::awaitable<void> servir(std::shared_ptr<ServeurHttp> soi, std::shared_ptr<SessionHttp> s) {
        beast::flat_buffer tampon;
        while (!soi->arret_.load()) {
            http::request_parser<http::string_body> analyseur;
            analyseur.body_limit(regles_http::limite_corps);
            s->flux.expires_after(delai_requete);
            s->attend_requete = true;
            auto [ec, n] = co_await http::async_read(s->flux, tampon, analyseur, avec_tuple);
            s->attend_requete = false;
            if (ec == http::error::body_limit) {
                auto refus = reponse_texte(analyseur.get(), http::status::payload_too_large);
                refus.keep_alive(false);
                soi->poser_cors(analyseur.get(), refus.base());
                co_await http::async_write(s->flux, refus, avec_tuple);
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
                    lancer_relais(chemin == "/etat" ? GenreRelais::etat : GenreRelais::costream, std::move(s->flux),
                                  std::move(requete), soi->etat_, soi->periode_ping_);
                    co_return;
                }
                auto refus = reponse_texte(requete, http::status::forbidden, "Origine non autorisée",
                                           "text/plain; charset=utf-8");
                soi->poser_cors(requete, refus.base());
                refus.keep_alive(false);
                co_await http::async_write(s->flux, refus, avec_tuple);
                break;
            }

            Reponse reponse = chemin.starts_with('/') ? soi->traiter(requete, chemin)
                                                      : reponse_texte(requete, http::status::bad_request);
            const bool garder = requete.keep_alive() && !soi->arret_.load();
            s->flux.expires_never();
            std::visit(
                [&](auto& r) {
                    soi->poser_cors(requete, r.base());
                    r.keep_alive(garder);
                },
                reponse);
            auto ecriture = std::visit([&](auto& r) { return ecrire(s->flux, r); }, reponse);
            const bool ecrit = co_await std::move(ecriture);
            if (!ecrit || !garder) break;
        }
        boost::system::error_code ignore;
        s->flux.socket().shutdown(tcp::socket::shutdown_send, ignore);
    }

    std::chrono::milliseconds periode_ping_;
    tcp::acceptor accepteur_;
    asio::strand<asio::any_io_executor> brin_;
    std::shared_ptr<ServeurDiffusion> etat_;
    std::vector<std::string> origines_;
    std::atomic<bool> arret_{false};
    std::mutex mutex_sessions_;
    std::vector<std::weak_ptr<SessionHttp>> sessions_;
};

}  // namespace

std::shared_ptr<TacheServeur> lancer_serveur_http(tcp::acceptor accepteur, std::shared_ptr<ServeurDiffusion> etat,
                                                  std::uint16_t port, std::chrono::milliseconds periode_ping) {
    auto serveur = std::make_shared<ServeurHttp>(std::move(accepteur), std::move(etat), port, periode_ping);
    serveur->lancer();
    return serveur;
}
