#pragma once
// The OBS connection state shared by every command that talks to OBS. Each cell has its own asynchronous
// mutex and no code holds two at once.

#include <memory>
#include <optional>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/mutex_async.hpp"
#include "lib/resultat.hpp"

struct StatutRequete {
    bool result = false;
    int code = 0;
    std::optional<std::string> comment;
};

// One reply of OBS to a request.
struct DonneesReponseRequete {
    std::string requestType;
    std::string requestId;
    StatutRequete requestStatus;
    Json responseData;  // null when OBS sends none
};

class ObsClient {
public:
    static std::shared_ptr<ObsClient> nouveau() { return std::make_shared<ObsClient>(); }

    Cellule<bool> connecte;
};

// Ends the current connection, if any. Never fails, emits nothing.
asio::awaitable<void> deconnecter(ObsClient& client);

// Sends one request and waits for OBS's reply (see the error texts in the implementation).
asio::awaitable<Resultat<DonneesReponseRequete>> envoyer_requete(ObsClient& client, std::string_view type_requete,
                                                                 std::optional<Json> donnees = std::nullopt);
