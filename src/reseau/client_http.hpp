#pragma once
// The HTTP client of the core, on libcurl. A `ClientHttp` is a cheap shared handle: its copies share one
// connection pool, driven by one thread of its own, so a request never blocks an Asio worker and
// connections to the same host are reused across commands.
//   auto reponse = co_await client.executer({.url = "https://api.twitch.tv/helix/users", .entetes = {...}});
// Only http and https are spoken. Proxies come from the environment (http_proxy, https_proxy, no_proxy),
// certificates from the system's store. Failures are typed; features turn them into their own texts.
// An address that came from an answer of another service is outside input: such a request is marked
// `destination_exterieure` and then never reaches this machine or its networks (see adresses.hpp).

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/async_result.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/system_executor.hpp>

#include "lib/asio.hpp"
#include "lib/resultat.hpp"

namespace reseau {

using Entetes = std::vector<std::pair<std::string, std::string>>;

enum class MethodeHttp { get, post, put, patch, delete_ };

struct PartieMultipart {
    std::string nom;
    std::string contenu;
    std::string nom_fichier;   // empty: a plain field
    std::string type_contenu;  // empty: none given
};

struct ReponseHttp;

struct RequeteHttp {
    MethodeHttp methode = MethodeHttp::get;
    std::string url;
    Entetes entetes;  // a header with an empty value is sent empty ("Referer:")
    std::string corps;                       // sent as is (with the caller's Content-Type; none when empty)
    std::vector<PartieMultipart> multipart;  // when not empty, a multipart/form-data body instead
    std::optional<std::chrono::milliseconds> delai;  // overrides the client's total time-out
    std::optional<std::size_t> taille_max_corps;     // overrides the client's cap

    // An outside address: the request and its redirects speak https only, connect only to public
    // addresses once names are resolved (checked on every socket the transfer opens), never go through a
    // proxy (the rule could not be kept there) and never reuse a connection another request opened.
    bool destination_exterieure = false;

    // false: the transfer ends at the first byte of the final body, which is dropped (status and headers
    // only).
    bool lire_corps = true;

    // Called on the client's thread when the head of a 2xx final response has arrived, before its body;
    // a text stops the transfer (`arret_demande`, the text as its message). Like `recevoir_corps`, it is
    // released on the caller's executor with the completion, never on the client's thread: it may hold
    // the last copy of the client (but must not let go of it while it is being called).
    std::function<std::optional<std::string>(const ReponseHttp& tete)> controler_tete;

    // When set, the body of a 2xx final response goes here piece by piece (client's thread) instead of
    // into `corps`; an error stops the transfer the same way.
    std::function<Resultat<void>(std::string_view morceau)> recevoir_corps;
};

// Whether a header value may go out as it is: every byte visible (0x20 to 0x7E, or 0x80 and above) or a
// tab. Any other control byte is refused, so that no value, a token for one, can add a header of its own.
bool valeur_entete_valide(std::string_view valeur) noexcept;


// The size cap of the body applies to 2xx responses: an announced length above it ends the transfer
// before the body (`longueur_trop_grande`), a body that passes it while it streams ends it there
// (`corps_trop_grand`). Any other status keeps the start of its body, cut at the cap, without failing.
struct ReponseHttp {
    long statut = 0;
    Entetes entetes;  // names in lower case, in the order received (of the last response after redirects)
    std::string corps;

    std::optional<std::string_view> entete(std::string_view nom) const;
    // The body as UTF-8, decoded with the charset of Content-Type (UTF-8 when none is given); invalid
    // bytes become U+FFFD.
    std::string texte() const;
};

enum class GenreErreurHttp {
    delai_depasse,        // the total time-out elapsed
    connexion_impossible, // refused, unreachable
    resolution,           // host or proxy name not found
    tls,
    trop_de_redirections,
    corps_trop_grand,      // the body passed the cap while it streamed
    longueur_trop_grande,  // the response announced more than the cap; none of its body was read
    requete_invalide,      // malformed URL, a scheme other than http and https, a header with a line break
    destination_refusee,   // an outside request met an address that is not public
    redirection_refusee,   // an outside request was redirected to a scheme other than https
    arret_demande,         // the caller's `controler_tete` or `recevoir_corps` said no (their text)
    annulee,               // the caller cancelled, or the client was destroyed
    autre,
};

struct ErreurHttp {
    GenreErreurHttp genre = GenreErreurHttp::autre;
    std::string message;  // libcurl's text; names host and port, never the path or query
    // The status of the final answer when all its headers had arrived before the failure (the body was
    // being read, or was refused); 0 when the failure came first.
    long statut_recu = 0;
    std::uint64_t taille = 0;  // longueur_trop_grande: the length announced; corps_trop_grand: bytes received
    int erreur_systeme = 0;    // the system's error number of the failed connection (ECONNREFUSED…), 0 when none
    std::uint64_t taille_max = 0;  // the two size failures: the cap that was passed
};

using ResultatHttp = std::expected<ReponseHttp, ErreurHttp>;

struct OptionsClientHttp {
    std::chrono::milliseconds delai_total{30000};  // from connecting until the body is read
    int redirections_max = 10;                     // 0: redirects are answered, not followed
    Entetes entetes_defaut;
    std::size_t taille_max_corps = 64 * 1024 * 1024;

    // For tests, which serve their fakes over TLS on loopback; the program leaves both empty.
    std::string autorites_supplementaires;  // a PEM file of certificate authorities trusted besides the system's
    std::vector<std::string> destinations_locales_permises;  // "127.0.0.1:8443": let through by outside requests
};

class MoteurHttp;

class ClientHttp {
public:
    // Fails only when the machinery cannot be set up (no memory, no thread): libcurl's text.
    static Resultat<ClientHttp> creer(OptionsClientHttp options);

    // The same pool with other options (time-out, default headers).
    ClientHttp avec_options(OptionsClientHttp options) const;

    const OptionsClientHttp& options() const { return *options_; }

    // Completes on the caller's executor. A cancellation (the caller's slot) aborts the transfer.
    template <class Jeton = asio::use_awaitable_t<>>
    auto executer(RequeteHttp requete, Jeton jeton = {}) const {
        return asio::async_initiate<Jeton, void(ResultatHttp)>(
            [this](auto gestionnaire, RequeteHttp r) {
                auto slot = asio::get_associated_cancellation_slot(gestionnaire);
                auto travail = asio::make_work_guard(asio::get_associated_executor(gestionnaire, asio::system_executor()));
                // The pool's thread finishes the transfer; the caller resumes on its own executor. What the
                // request brought (`restes`: its callbacks, which may hold the last copy of this client)
                // goes there too: a client released on the pool's own thread would have to wait for that
                // thread's end from inside it. It is released before the handler runs, so that the caller
                // finds nothing of the transfer left (a temporary file its callback held, say).
                Completion completion = [g = std::move(gestionnaire), t = std::move(travail)](
                                            ResultatHttp res, std::shared_ptr<void> restes) mutable {
                    auto ex = t.get_executor();
                    asio::post(ex, [g = std::move(g), res = std::move(res), t = std::move(t),
                                    restes = std::move(restes)]() mutable {
                        restes.reset();
                        std::move(g)(std::move(res));
                    });
                };
                lancer(std::move(r), std::move(completion), slot);
            },
            jeton, std::move(requete));
    }

private:
    ClientHttp(std::shared_ptr<MoteurHttp> moteur, std::shared_ptr<const OptionsClientHttp> options)
        : moteur_(std::move(moteur)), options_(std::move(options)) {}
    using Completion = std::move_only_function<void(ResultatHttp, std::shared_ptr<void> restes)>;
    void lancer(RequeteHttp requete, Completion completion, asio::cancellation_slot slot) const;

    std::shared_ptr<MoteurHttp> moteur_;
    std::shared_ptr<const OptionsClientHttp> options_;
};

}  // namespace reseau
