#pragma once
// The HTTP client of the core, on libcurl. A `ClientHttp` is a cheap shared handle: its copies share one
// connection pool, driven by one thread of its own, so a request never blocks an Asio worker and
// connections to the same host are reused across commands.
//   auto reponse = co_await client.executer({.url = "https://api.twitch.tv/helix/users", .entetes = {...}});
// Only http and https are spoken. Proxies come from the environment (http_proxy, https_proxy, no_proxy),
// certificates from the system's store. Failures are typed; features turn them into their own texts.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <functional>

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

struct RequeteHttp {
    MethodeHttp methode = MethodeHttp::get;
    std::string url;
    Entetes entetes;
    std::string corps;                       // sent as is (with the caller's Content-Type; none when empty)
    std::vector<PartieMultipart> multipart;  // when not empty, a multipart/form-data body instead
    std::optional<std::chrono::milliseconds> delai;  // overrides the client's total time-out
};

// Whether a header value may go out as it is: every byte visible (0x20 to 0x7E, or 0x80 and above) or a
// tab. Any other control byte is refused, so that no value, a token for one, can add a header of its own.
bool valeur_entete_valide(std::string_view valeur) noexcept;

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
    corps_trop_grand,
    requete_invalide,     // malformed URL, a scheme other than http and https, a header with a line break
    annulee,              // the caller cancelled, or the client was destroyed
    autre,
};

struct ErreurHttp {
    GenreErreurHttp genre = GenreErreurHttp::autre;
    std::string message;  // libcurl's text; names host and port, never the path or query
    // The status of the answer when all its headers had arrived before the failure (the body was being
    // read); 0 when the failure came first.
    long statut_recu = 0;
};

using ResultatHttp = std::expected<ReponseHttp, ErreurHttp>;

struct OptionsClientHttp {
    std::chrono::milliseconds delai_total{30000};  // from connecting until the body is read
    int redirections_max = 10;                     // 0: redirects are answered, not followed
    Entetes entetes_defaut;
    std::size_t taille_max_corps = 64 * 1024 * 1024;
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
                // The pool's thread finishes the transfer; the caller resumes on its own executor.
                Completion completion = [g = std::move(gestionnaire), t = std::move(travail)](ResultatHttp res) mutable {
                    auto ex = t.get_executor();
                    asio::post(ex, [g = std::move(g), res = std::move(res), t = std::move(t)]() mutable {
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
    using Completion = std::move_only_function<void(ResultatHttp)>;
    void lancer(RequeteHttp requete, Completion completion, asio::cancellation_slot slot) const;

    std::shared_ptr<MoteurHttp> moteur_;
    std::shared_ptr<const OptionsClientHttp> options_;
};

}  // namespace reseau
