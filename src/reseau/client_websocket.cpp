#include "reseau/client_websocket.hpp"

#include <charconv>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "lib/texte_erreur.hpp"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace reseau {

namespace {

struct AdresseWs {
    bool securisee = false;
    std::string hote;  // as written between "//" and the port, IPv6 with its brackets
    std::string port;
    std::string cible;  // path and query
};

std::optional<AdresseWs> lire_adresse(std::string_view url) {
    AdresseWs adresse;
    const auto fin_schema = url.find("://");
    if (fin_schema == std::string_view::npos) return std::nullopt;
    std::string schema(url.substr(0, fin_schema));
    for (auto& c : schema) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (schema == "wss") adresse.securisee = true;
    else if (schema != "ws") return std::nullopt;
    url.remove_prefix(fin_schema + 3);
    const auto fin_autorite = url.find_first_of("/?#");
    std::string_view autorite = url.substr(0, fin_autorite);
    std::string_view reste = fin_autorite == std::string_view::npos ? std::string_view{} : url.substr(fin_autorite);
    if (const auto arobase = autorite.rfind('@'); arobase != std::string_view::npos) autorite.remove_prefix(arobase + 1);
    std::string_view port;
    if (!autorite.empty() && autorite.front() == '[') {
        const auto fermant = autorite.find(']');
        if (fermant == std::string_view::npos) return std::nullopt;
        adresse.hote = std::string(autorite.substr(0, fermant + 1));
        if (fermant + 1 < autorite.size()) {
            if (autorite[fermant + 1] != ':') return std::nullopt;
            port = autorite.substr(fermant + 2);
        }
    } else {
        const auto deux_points = autorite.find(':');
        adresse.hote = std::string(autorite.substr(0, deux_points));
        if (deux_points != std::string_view::npos) port = autorite.substr(deux_points + 1);
    }
    if (adresse.hote.empty() || adresse.hote == "[]") return std::nullopt;
    adresse.port = port.empty() ? (adresse.securisee ? "443" : "80") : std::string(port);
    unsigned valeur = 0;
    const auto [p, ec] = std::from_chars(adresse.port.data(), adresse.port.data() + adresse.port.size(), valeur);
    if (ec != std::errc{} || p != adresse.port.data() + adresse.port.size() || valeur > 65535) return std::nullopt;
    const auto diese = reste.find('#');
    adresse.cible = std::string(reste.substr(0, diese));
    if (adresse.cible.empty() || adresse.cible.front() != '/') adresse.cible.insert(0, "/");
    return adresse;
}

// The host without the brackets of an IPv6 literal: what the resolver and the certificate check take.
std::string hote_nu(const std::string& hote) {
    if (hote.size() >= 2 && hote.front() == '[') return hote.substr(1, hote.size() - 2);
    return hote;
}

ErreurWs erreur(GenreErreurWs genre, std::string message) { return ErreurWs{genre, std::move(message)}; }

// Beneath the WebSocket layer: while a batch of messages is written, their frames (and any control frame
// the library sends in between) are kept here and complete at once; the batch's last message then leaves
// with all of them in one write. Outside a batch, writes go straight through.
template <class Couche>
class CoucheRegroupement {
public:
    using executor_type = typename Couche::executor_type;
    using next_layer_type = Couche;

    template <class... A>
    explicit CoucheRegroupement(A&&... args) : couche_(std::forward<A>(args)...) {}

    executor_type get_executor() noexcept { return couche_.get_executor(); }
    Couche& next_layer() noexcept { return couche_; }
    const Couche& next_layer() const noexcept { return couche_; }

    void regrouper(bool actif) { regroupe_ = actif; }
    // Ends a batch that will not be finished (a failed write, a cancelled writer): what it kept is dropped.
    void abandonner() {
        regroupe_ = false;
        tampon_.clear();
    }

    template <class Tampons, class Jeton>
    auto async_read_some(const Tampons& tampons, Jeton&& jeton) {
        return couche_.async_read_some(tampons, std::forward<Jeton>(jeton));
    }

    template <class Tampons, class Jeton>
    auto async_write_some(const Tampons& tampons, Jeton&& jeton) {
        return asio::async_initiate<Jeton, void(error_code, std::size_t)>(
            [this](auto gestionnaire, const Tampons& tampons) {
                if (!regroupe_ && tampon_.empty()) {
                    couche_.async_write_some(tampons, std::move(gestionnaire));
                    return;
                }
                const std::size_t taille = asio::buffer_size(tampons);
                const std::size_t avant = tampon_.size();
                tampon_.resize(avant + taille);
                asio::buffer_copy(asio::buffer(tampon_.data() + avant, taille), tampons);
                auto ex = asio::get_associated_executor(gestionnaire, couche_.get_executor());
                if (regroupe_) {
                    asio::post(ex, beast::bind_front_handler(std::move(gestionnaire), error_code{}, taille));
                    return;
                }
                // Everything kept, then these bytes: all of it is written before any is reported.
                asio::async_write(couche_, asio::buffer(tampon_),
                                  asio::bind_executor(ex, [this, taille, g = std::move(gestionnaire)](
                                                              error_code ec, std::size_t) mutable {
                                      tampon_.clear();
                                      std::move(g)(ec, ec ? 0 : taille);
                                  }));
            },
            jeton, tampons);
    }

private:
    Couche couche_;
    std::vector<char> tampon_;
    bool regroupe_ = false;
};

// Closing the WebSocket closes the layer beneath; frames still kept are dropped with the connection.
template <class Couche>
void teardown(beast::role_type role, CoucheRegroupement<Couche>& couche, error_code& ec) {
    couche.abandonner();
    using websocket::teardown;
    teardown(role, couche.next_layer(), ec);
}

template <class Couche, class Gestionnaire>
void async_teardown(beast::role_type role, CoucheRegroupement<Couche>& couche, Gestionnaire&& gestionnaire) {
    couche.abandonner();
    using websocket::async_teardown;
    async_teardown(role, couche.next_layer(), std::forward<Gestionnaire>(gestionnaire));
}

}  // namespace

struct ConnexionWs::Etat {
    using Canal = asio::experimental::channel<void(error_code, ResultatWs<MessageWs>)>;

    Etat(asio::any_io_executor ex, OptionsWs opts)
        : executeur(ex), options(opts), canal(ex, std::max<std::size_t>(1, opts.file_reception)), resolveur(ex) {}
    virtual ~Etat() = default;

    virtual asio::awaitable<ResultatWs<void>> etablir() = 0;
    virtual asio::awaitable<ResultatWs<void>> ecrire(std::string donnees, bool texte) = 0;
    virtual asio::awaitable<ResultatWs<void>> ecrire_textes(std::vector<std::string> textes) = 0;
    virtual asio::awaitable<ResultatWs<void>> pinger(std::string charge) = 0;
    virtual asio::awaitable<ResultatWs<void>> fermer(std::optional<std::uint16_t> code, std::string raison) = 0;
    virtual void fermer_socket() = 0;

    void couper() {
        coupe = true;
        resolveur.cancel();
        fermer_socket();
        canal.cancel();
    }

    asio::any_io_executor executeur;
    OptionsWs options;
    AdresseWs adresse;
    Canal canal;
    tcp::resolver resolveur;
    bool coupe = false;     // closed from our side: the reader stops without reporting
    bool termine = false;   // the end of the connection has been handed to `recevoir`
};

namespace {

template <class Ws>
struct EtatFlux final : ConnexionWs::Etat, std::enable_shared_from_this<EtatFlux<Ws>> {
    using Couche = typename Ws::next_layer_type::next_layer_type;

    template <class... A>
    EtatFlux(asio::any_io_executor ex, OptionsWs opts, A&&... args)
        : Etat(ex, opts), ws(std::forward<A>(args)...) {}

    asio::awaitable<ResultatWs<void>> etablir() override;

    asio::awaitable<ResultatWs<void>> pinger(std::string charge) override {
        auto garde = this->shared_from_this();
        if (charge.size() > websocket::ping_data::static_capacity) charge.resize(websocket::ping_data::static_capacity);
        auto [ec] = co_await ws.async_ping(websocket::ping_data(charge.data(), charge.size()),
                                          asio::as_tuple(asio::use_awaitable));
        co_return bilan_ecriture(ec);
    }

    asio::awaitable<ResultatWs<void>> ecrire(std::string donnees, bool texte) override {
        auto garde = this->shared_from_this();
        ws.text(texte);
        auto [ec, n] = co_await ws.async_write(asio::buffer(donnees), asio::as_tuple(asio::use_awaitable));
        co_return bilan_ecriture(ec);
    }

    asio::awaitable<ResultatWs<void>> ecrire_textes(std::vector<std::string> textes) override {
        auto garde = this->shared_from_this();
        auto& couche = ws.next_layer();
        // A batch left unfinished (an error, or the writer cancelled) keeps nothing for later writes.
        struct FinLot {
            CoucheRegroupement<Couche>& couche;
            bool fini = false;
            ~FinLot() {
                if (!fini) couche.abandonner();
            }
        } fin{couche};
        ws.text(true);
        for (std::size_t i = 0; i < textes.size(); ++i) {
            couche.regrouper(i + 1 < textes.size());
            auto [ec, n] = co_await ws.async_write(asio::buffer(textes[i]), asio::as_tuple(asio::use_awaitable));
            if (ec) co_return bilan_ecriture(ec);
        }
        fin.fini = true;
        co_return ResultatWs<void>{};
    }

    ResultatWs<void> bilan_ecriture(error_code ec) const {
        if (ec == websocket::error::closed || coupe) return std::unexpected(erreur(GenreErreurWs::fermee, texte_erreur(ec)));
        if (ec) return std::unexpected(erreur(GenreErreurWs::transport, texte_erreur(ec)));
        return {};
    }

    asio::awaitable<ResultatWs<void>> fermer(std::optional<std::uint16_t> code, std::string raison) override {
        auto garde = this->shared_from_this();
        websocket::close_reason motif;
        motif.code = code ? *code : static_cast<std::uint16_t>(websocket::close_code::none);
        motif.reason = raison;
        auto [ec] = co_await ws.async_close(motif, asio::as_tuple(asio::use_awaitable));
        if (ec && ec != websocket::error::closed) co_return std::unexpected(erreur(GenreErreurWs::transport, texte_erreur(ec)));
        co_return ResultatWs<void>{};
    }

    void fermer_socket() override {
        error_code ignore;
        beast::get_lowest_layer(ws).socket().close(ignore);
    }

    Ws ws;
};

using FluxSimple = websocket::stream<CoucheRegroupement<beast::tcp_stream>>;
using FluxTls = websocket::stream<CoucheRegroupement<beast::ssl_stream<beast::tcp_stream>>>;

template <class Ws>
asio::awaitable<void> lire_en_continu(std::shared_ptr<EtatFlux<Ws>> etat) {
    beast::flat_buffer tampon;  // one for every frame: its room is kept from one to the next
    for (;;) {
        tampon.clear();
        auto [ec, n] = co_await etat->ws.async_read(tampon, asio::as_tuple(asio::use_awaitable));
        if (etat->coupe) co_return;
        ResultatWs<MessageWs> element;
        bool fin = true;
        if (!ec) {
            fin = false;
            element = MessageWs{etat->ws.got_text() ? GenreMessageWs::texte : GenreMessageWs::binaire,
                                beast::buffers_to_string(tampon.data()), std::nullopt};
        } else if (ec == websocket::error::closed) {
            const auto& motif = etat->ws.reason();
            MessageWs fermeture{GenreMessageWs::fermeture, std::string(motif.reason.data(), motif.reason.size()),
                                std::nullopt};
            if (motif.code != websocket::close_code::none) fermeture.code = static_cast<std::uint16_t>(motif.code);
            element = std::move(fermeture);
        } else if (ec == asio::error::eof || ec == beast::error::timeout || ec == asio::error::connection_reset) {
            element = std::unexpected(erreur(GenreErreurWs::fin_de_flux, texte_erreur(ec)));
        } else {
            element = std::unexpected(erreur(GenreErreurWs::transport, texte_erreur(ec)));
        }
        auto [ec_envoi] = co_await etat->canal.async_send(error_code{}, std::move(element),
                                                          asio::as_tuple(asio::use_awaitable));
        if (ec_envoi || fin) co_return;
    }
}

// Frames of the read loop that the library answers itself: reported when the queue has room.
template <class Ws>
void signaler_controle(EtatFlux<Ws>& etat) {
    etat.ws.control_callback([&etat](websocket::frame_type genre, beast::string_view charge) {
        if (genre == websocket::frame_type::close) return;
        MessageWs message{genre == websocket::frame_type::ping ? GenreMessageWs::ping : GenreMessageWs::pong,
                          std::string(charge.data(), charge.size()), std::nullopt};
        etat.canal.try_send(error_code{}, ResultatWs<MessageWs>(std::move(message)));
    });
}

template <class Ws>
asio::awaitable<ResultatWs<void>> ouvrir_flux(std::shared_ptr<EtatFlux<Ws>> etat, const AdresseWs& adresse) {
    const std::string hote = hote_nu(adresse.hote);
    auto [ec_res, points] = co_await etat->resolveur.async_resolve(hote, adresse.port, asio::as_tuple(asio::use_awaitable));
    if (ec_res) co_return std::unexpected(erreur(GenreErreurWs::connexion, texte_erreur(ec_res)));
    auto& couche = beast::get_lowest_layer(etat->ws);
    couche.expires_never();
    auto [ec_con, point] = co_await couche.async_connect(points, asio::as_tuple(asio::use_awaitable));
    if (ec_con) co_return std::unexpected(erreur(GenreErreurWs::connexion, texte_erreur(ec_con)));
    if constexpr (std::is_same_v<Ws, FluxTls>) {
        auto& tls = etat->ws.next_layer().next_layer();
        if (!SSL_set_tlsext_host_name(tls.native_handle(), hote.c_str())) {
            co_return std::unexpected(erreur(GenreErreurWs::connexion, "SNI refusé"));
        }
        tls.set_verify_mode(ssl::verify_peer);
        tls.set_verify_callback(ssl::host_name_verification(hote));
        auto [ec_tls] = co_await tls.async_handshake(ssl::stream_base::client, asio::as_tuple(asio::use_awaitable));
        if (ec_tls) co_return std::unexpected(erreur(GenreErreurWs::connexion, texte_erreur(ec_tls)));
    }
    etat->ws.read_message_max(etat->options.taille_max_message);
    websocket::response_type reponse;
    const std::string hote_port = adresse.hote + ":" + adresse.port;
    auto [ec_ws] = co_await etat->ws.async_handshake(reponse, hote_port, adresse.cible, asio::as_tuple(asio::use_awaitable));
    if (ec_ws) co_return std::unexpected(erreur(GenreErreurWs::connexion, texte_erreur(ec_ws)));
    co_return ResultatWs<void>{};
}

template <class Ws>
asio::awaitable<ResultatWs<void>> EtatFlux<Ws>::etablir() {
    auto etat = this->shared_from_this();
    if (coupe) co_return std::unexpected(erreur(GenreErreurWs::fermee, "connexion coupée"));
    // One guard over the whole opening: on expiry it closes the socket, which ends the step under way.
    auto delai_depasse = std::make_shared<bool>(false);
    asio::steady_timer garde(executeur, options.delai_ouverture);
    garde.async_wait([etat, delai_depasse](error_code ec) {
        if (ec) return;
        *delai_depasse = true;
        etat->resolveur.cancel();
        etat->fermer_socket();
    });
    auto resultat = co_await ouvrir_flux(etat, adresse);
    garde.cancel();
    if (coupe) co_return std::unexpected(erreur(GenreErreurWs::fermee, "connexion coupée"));
    if (*delai_depasse) {
        co_return std::unexpected(erreur(GenreErreurWs::delai, "délai d'ouverture dépassé"));
    }
    if (!resultat) {
        fermer_socket();
        co_return std::unexpected(std::move(resultat.error()));
    }
    // From here on the library's own timer only bounds our closing handshake.
    ws.set_option(websocket::stream_base::timeout{options.delai_fermeture, websocket::stream_base::none(), false});
    signaler_controle(*this);
    asio::co_spawn(executeur, lire_en_continu(etat), asio::detached);
    co_return ResultatWs<void>{};
}

ssl::context& contexte_tls() {
    static ssl::context* contexte = [] {
        auto* c = new ssl::context(ssl::context::tls_client);
        error_code ignore;
        c->set_default_verify_paths(ignore);
        return c;
    }();
    return *contexte;
}

}  // namespace

ResultatWs<std::unique_ptr<ConnexionWs>> ConnexionWs::preparer(asio::any_io_executor executeur, std::string_view url,
                                                               OptionsWs options) {
    auto adresse = lire_adresse(url);
    if (!adresse) return std::unexpected(erreur(GenreErreurWs::adresse, "adresse WebSocket invalide"));
    std::shared_ptr<Etat> etat;
    if (adresse->securisee) etat = std::make_shared<EtatFlux<FluxTls>>(executeur, options, executeur, contexte_tls());
    else etat = std::make_shared<EtatFlux<FluxSimple>>(executeur, options, executeur);
    etat->adresse = std::move(*adresse);
    return std::unique_ptr<ConnexionWs>(new ConnexionWs(std::move(etat)));
}

asio::awaitable<ResultatWs<std::unique_ptr<ConnexionWs>>> ConnexionWs::ouvrir(asio::any_io_executor executeur,
                                                                              std::string url, OptionsWs options) {
    auto connexion = preparer(executeur, url, options);
    if (!connexion) co_return std::unexpected(std::move(connexion.error()));
    auto etat = (*connexion)->etat_;
    auto ouverte = co_await asio::co_spawn(executeur, etat->etablir(), asio::use_awaitable);
    if (!ouverte) co_return std::unexpected(std::move(ouverte.error()));
    co_return std::move(*connexion);
}

asio::awaitable<ResultatWs<void>> ConnexionWs::etablir() { co_return co_await etat_->etablir(); }

void ConnexionWs::couper() { etat_->couper(); }

asio::awaitable<ResultatWs<void>> ConnexionWs::envoyer_ping(std::string charge) {
    co_return co_await etat_->pinger(std::move(charge));
}

ConnexionWs::~ConnexionWs() {
    asio::dispatch(etat_->executeur, [etat = etat_] { etat->couper(); });
}

asio::awaitable<ResultatWs<void>> ConnexionWs::envoyer_texte(std::string texte) {
    co_return co_await etat_->ecrire(std::move(texte), true);
}

asio::awaitable<ResultatWs<void>> ConnexionWs::envoyer_textes(std::vector<std::string> textes) {
    co_return co_await etat_->ecrire_textes(std::move(textes));
}

asio::awaitable<ResultatWs<void>> ConnexionWs::envoyer_binaire(std::string octets) {
    co_return co_await etat_->ecrire(std::move(octets), false);
}

asio::awaitable<ResultatWs<void>> ConnexionWs::fermer(std::optional<std::uint16_t> code, std::string raison) {
    co_return co_await etat_->fermer(code, std::move(raison));
}

asio::awaitable<ResultatWs<MessageWs>> ConnexionWs::recevoir() {
    if (etat_->termine) co_return std::unexpected(erreur(GenreErreurWs::fermee, "connexion terminée"));
    auto [ec, element] = co_await etat_->canal.async_receive(asio::as_tuple(asio::use_awaitable));
    if (ec == asio::error::operation_aborted || ec == asio::experimental::error::channel_cancelled) {
        // Cancelled by the caller (a race lost): the message stays queued for the next call.
        if (!etat_->coupe) throw boost::system::system_error(ec);
    }
    if (ec) {
        etat_->termine = true;
        co_return std::unexpected(erreur(GenreErreurWs::fermee, texte_erreur(ec)));
    }
    if (!element || element->genre == GenreMessageWs::fermeture) etat_->termine = true;
    co_return element;
}

std::optional<ResultatWs<MessageWs>> ConnexionWs::essayer_recevoir() {
    if (etat_->termine) return std::unexpected(erreur(GenreErreurWs::fermee, "connexion terminée"));
    std::optional<ResultatWs<MessageWs>> pris;
    etat_->canal.try_receive([this, &pris](error_code ec, ResultatWs<MessageWs> element) {
        if (ec) {
            etat_->termine = true;
            pris = std::unexpected(erreur(GenreErreurWs::fermee, texte_erreur(ec)));
            return;
        }
        if (!element || element->genre == GenreMessageWs::fermeture) etat_->termine = true;
        pris = std::move(element);
    });
    return pris;
}

}  // namespace reseau
