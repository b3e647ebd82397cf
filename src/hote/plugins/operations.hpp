#pragma once
// The host's plugin operations the page calls, declared once: each name ("plugin:<plugin>|<operation>"),
// its arguments and its answer. The host decodes and answers every operation from this declaration
// (table.hpp), and the page's types are written from it, so a field renamed here changes what the host
// sends and what the page's check expects at once. Which window may call which operation is the
// capability table's business (hote/capacites.hpp), not this one's.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "lib/contrat/commande.hpp"
#include "lib/json.hpp"
#include "plateforme/memoire_protegee.hpp"

namespace plugins {

// The inside of a window, in pixels.
struct Taille {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
BOOST_DESCRIBE_STRUCT(Taille, (), (width, height))

enum class Boutons { ok, yesNo, okCancel };
BOOST_DESCRIBE_ENUM(Boutons, ok, yesNo, okCancel)

enum class GenreMessage { info, warning, error, question };
BOOST_DESCRIBE_ENUM(GenreMessage, info, warning, error, question)

struct FiltreFichiers {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
};
BOOST_DESCRIBE_STRUCT(FiltreFichiers, (), (name, extensions))

// The program's folders: application data, local data, resources.
enum class Dossier { AppData, AppLocalData, Resource };
BOOST_DESCRIBE_ENUM(Dossier, AppData, AppLocalData, Resource)

template <contrat::TexteFixe Cle, class T>
using Arg = contrat::Argument<Cle, T>;
using Chemin = Arg<"path", std::string>;
using Cle = Arg<"key", std::string>;
using CheminCoffre = Arg<"snapshotPath", std::string>;
using ClientCoffre = Arg<"client", std::string>;
using Label = Arg<"label", std::optional<std::string>>;

// Events between the program's pages (the payload is the page's own value). Listeners live in the page:
// "listen" and "unlisten" do nothing here.
using OperationsEvenement = contrat::Commandes<
    contrat::Commande<"plugin:event|emit", void, Arg<"event", std::string>, Arg<"payload", std::optional<Json>>>,
    contrat::Commande<"plugin:event|emit_to", void, Arg<"target", std::string>, Arg<"event", std::string>,
                      Arg<"payload", std::optional<Json>>>,
    contrat::Commande<"plugin:event|listen", void>,
    contrat::Commande<"plugin:event|unlisten", void>>;

// A settings file the host could not use: moved aside and kept (its new path), and why.
struct FichierMisDeCote {
    std::string misDeCote;
    std::string raison;
};
BOOST_DESCRIBE_STRUCT(FichierMisDeCote, (), (misDeCote, raison))

// The settings stores (hote/plugins/magasins.hpp): values are the page's own. "load" answers where an
// unusable file went, null otherwise.
using OperationsMagasin = contrat::Commandes<
    contrat::Commande<"plugin:store|load", std::optional<FichierMisDeCote>, Chemin>,
    contrat::Commande<"plugin:store|get_store", bool, Chemin>,
    contrat::Commande<"plugin:store|get", std::tuple<Json, bool>, Chemin, Cle>,
    contrat::Commande<"plugin:store|set", void, Chemin, Cle, Arg<"value", std::optional<Json>>>,
    contrat::Commande<"plugin:store|has", bool, Chemin, Cle>,
    contrat::Commande<"plugin:store|delete", bool, Chemin, Cle>,
    contrat::Commande<"plugin:store|clear", void, Chemin>,
    contrat::Commande<"plugin:store|reset", void, Chemin>,
    contrat::Commande<"plugin:store|keys", std::vector<std::string>, Chemin>,
    contrat::Commande<"plugin:store|values", std::vector<Json>, Chemin>,
    contrat::Commande<"plugin:store|entries", std::vector<std::tuple<std::string, Json>>, Chemin>,
    contrat::Commande<"plugin:store|length", std::uint64_t, Chemin>,
    contrat::Commande<"plugin:store|reload", void, Chemin>,
    contrat::Commande<"plugin:store|save", void, Chemin>>;

// The encrypted vaults (hote/plugins/coffres.hpp): records are bytes, held in wiped memory.
using OperationsCoffre = contrat::Commandes<
    contrat::Commande<"plugin:coffre|initialize", void, CheminCoffre, Arg<"password", std::string>>,
    contrat::Commande<"plugin:coffre|load_client", void, CheminCoffre, ClientCoffre>,
    contrat::Commande<"plugin:coffre|create_client", void, CheminCoffre, ClientCoffre>,
    contrat::Commande<"plugin:coffre|get_store_record", std::optional<plateforme::OctetsSecrets>, CheminCoffre,
                      ClientCoffre, Cle>,
    contrat::Commande<"plugin:coffre|save_store_record", void, CheminCoffre, ClientCoffre, Cle,
                      Arg<"value", plateforme::OctetsSecrets>>,
    contrat::Commande<"plugin:coffre|remove_store_record", std::optional<plateforme::OctetsSecrets>, CheminCoffre,
                      ClientCoffre, Cle>,
    contrat::Commande<"plugin:coffre|save", void, CheminCoffre>>;

// Native dialogs; they answer when the user closes them.
using OperationsDialogue = contrat::Commandes<
    contrat::Commande<"plugin:dialog|message", bool, Arg<"message", std::string>, Arg<"buttons", std::optional<Boutons>>,
                      Arg<"title", std::optional<std::string>>, Arg<"kind", std::optional<GenreMessage>>,
                      Arg<"okLabel", std::optional<std::string>>, Arg<"cancelLabel", std::optional<std::string>>>,
    contrat::Commande<"plugin:dialog|open", std::optional<std::variant<std::string, std::vector<std::string>>>,
                      Arg<"title", std::optional<std::string>>, Arg<"multiple", std::optional<bool>>,
                      Arg<"directory", std::optional<bool>>, Arg<"defaultPath", std::optional<std::string>>,
                      Arg<"filters", std::optional<std::vector<FiltreFichiers>>>>,
    contrat::Commande<"plugin:dialog|save", std::optional<std::string>, Arg<"title", std::optional<std::string>>,
                      Arg<"defaultPath", std::optional<std::string>>,
                      Arg<"filters", std::optional<std::vector<FiltreFichiers>>>>>;

// A window of the program, by label; the calling one without it.
using OperationsFenetre = contrat::Commandes<
    contrat::Commande<"plugin:window|title", std::string, Label>,
    contrat::Commande<"plugin:window|inner_size", Taille, Label>,
    contrat::Commande<"plugin:window|scale_factor", std::int32_t, Label>,
    contrat::Commande<"plugin:window|is_focused", bool, Label>,
    contrat::Commande<"plugin:window|is_maximized", bool, Label>,
    contrat::Commande<"plugin:window|is_visible", bool, Label>,
    contrat::Commande<"plugin:window|set_focus", void, Label>,
    contrat::Commande<"plugin:window|set_always_on_top", void, Arg<"value", bool>, Label>,
    contrat::Commande<"plugin:window|set_skip_taskbar", void, Arg<"value", bool>, Label>,
    contrat::Commande<"plugin:window|close", void, Label>>;

// The program's folders and identity.
using OperationsApplication = contrat::Commandes<
    contrat::Commande<"plugin:path|resolve_directory", std::string, Arg<"directory", Dossier>>,
    contrat::Commande<"plugin:app|name", std::string>,
    contrat::Commande<"plugin:app|version", std::string>,
    contrat::Commande<"plugin:app|identifier", std::string>,
    contrat::Commande<"plugin:app|host_version", std::string>>;

using Operations = contrat::Joindre<OperationsEvenement, OperationsMagasin, OperationsCoffre, OperationsDialogue,
                                    OperationsFenetre, OperationsApplication>;

}  // namespace plugins
