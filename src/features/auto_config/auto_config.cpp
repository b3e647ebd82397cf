#include "features/auto_config/auto_config.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "features/auto_config/parametres_overlay.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/scene_programme.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace auto_config {

namespace {

using scene_programme::NOM_SCENE_PROGRAMME;
using scene_programme::NOM_SOURCE_OVERLAY;
using scene_programme::requete;

constexpr std::string_view KIND_BROWSER = "browser_source";

// A size as the auto-configuration accepts it: a non-negative JSON integer that fits 32 bits.
std::optional<std::uint32_t> taille(const Json& objet, const char* cle) {
    if (!objet.is_object()) return std::nullopt;
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto n = it->get<std::uint64_t>();
        if (n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        return std::uint32_t(n);
    }
    const auto n = it->get<std::int64_t>();
    if (n < 0 || n > std::int64_t(std::numeric_limits<std::uint32_t>::max())) return std::nullopt;
    return std::uint32_t(n);
}

// ["a", "b"]
std::string liste_noms(const std::vector<std::string>& noms) {
    std::string texte = "[";
    for (std::size_t i = 0; i < noms.size(); ++i) {
        if (i) texte += ", ";
        texte += '"';
        for (const char c : noms[i]) {
            if (c == '"' || c == '\\') texte += '\\';
            texte += c;
        }
        texte += '"';
    }
    return texte + "]";
}

std::string forme_kind(const std::optional<std::string>& kind) {
    return kind ? fmt::format("Some(\"{}\")", *kind) : std::string("None");
}

// On the OBS client's clock, as every wait on OBS.
asio::awaitable<void> pause(ObsClient& client, std::chrono::milliseconds duree) {
    auto minuterie = client.horloge().minuterie(co_await asio::this_coro::executor);
    co_await attendre_jusqua(*minuterie, client.horloge().maintenant() + duree);
}

// OBS frees a removed input's name only once the input is destroyed, which a window capture was seen to
// take well over the pause: the next creation of the name would be refused, leaving no overlay at all.
asio::awaitable<void> attendre_liberation(ObsClient& client) {
    co_await pause(client, std::chrono::milliseconds(500));
    for (int essai = 0; essai < 50; ++essai) {
        auto envoi = requete(client, "GetInputSettings", Json{{"inputName", NOM_SOURCE_OVERLAY}});
        if (!co_await std::move(envoi)) co_return;
        co_await pause(client, std::chrono::milliseconds(100));
    }
}

// Which of the overlay's two input kinds this OBS offers; nothing when it did not say (an older server, a
// failed list): the creations then find out, as they always did.
struct TypesOfferts {
    std::optional<bool> navigateur;
    std::optional<bool> capture;
};

asio::awaitable<TypesOfferts> types_offerts(ObsClient& client) {
    auto envoi = requete(client, "GetInputKindList", Json{{"unversioned", true}});
    auto kinds = co_await std::move(envoi);
    if (!kinds) co_return TypesOfferts{};
    const Json& d = kinds->responseData.valeur();
    if (!d.is_object() || !d.contains("inputKinds") || !d["inputKinds"].is_array()) co_return TypesOfferts{};
    TypesOfferts types{false, false};
    for (const auto& k : d["inputKinds"]) {
        if (k == KIND_BROWSER) types.navigateur = true;
        if (k == scene_programme::KIND_CAPTURE_FENETRE) types.capture = true;
    }
    co_return types;
}

constexpr std::string_view texte_sans_navigateur =
    "Pas de source navigateur (browser_source) dans cet OBS : capture de la fenêtre de diffusion à la place";
constexpr std::string_view texte_aucune_source =
    "Overlay non placé : cet OBS n'offre ni source navigateur (browser_source) ni capture de fenêtre (xcomposite_input)";

std::string texte_fenetre_introuvable(const std::string& source) {
    return fmt::format("Fenêtre diffusion introuvable : la capture '{}' reste vide tant qu'elle n'est pas affichée", source);
}

Json objet_source(Json champs) {
    Json donnees = Json::object();
    donnees["inputName"] = NOM_SOURCE_OVERLAY;
    for (auto& [cle, valeur] : champs.items()) donnees[cle] = std::move(valeur);
    return donnees;
}

}  // namespace

asio::awaitable<Resultat<ResultatAutoConfig>> executer_auto_config(ObsClient& client, AppHandle& app,
                                                     std::shared_ptr<ServeurDiffusion> serveur) {
    const std::string scene(NOM_SCENE_PROGRAMME);
    const std::string source(NOM_SOURCE_OVERLAY);
    std::vector<std::string> actions;

    // 1. Canvas.
    const std::string url = serveur->url_diffusion();
    std::uint32_t largeur = 1920;
    std::uint32_t hauteur = 1080;
    {
        auto envoi = requete(client, "GetVideoSettings", Json::object());
        auto video = co_await std::move(envoi);
        if (video) {
            const Json& d = video->responseData.valeur();
            largeur = taille(d, "baseWidth").value_or(1920);
            hauteur = taille(d, "baseHeight").value_or(1080);
        }
    }
    journal::info(cible, "[OBS] Auto-config : URL diffusion='{}', canvas={}x{}", url, largeur, hauteur);

    // 2. Scene list.
    std::vector<std::string> noms_scenes;
    {
        auto envoi = requete(client, "GetSceneList", Json::object());
        auto liste = co_await std::move(envoi);
        if (!liste) co_return echec(std::move(liste.error()));
        auto scenes = obs::decoder_reponse_scenes(liste->responseData.valeur());
        if (!scenes) co_return echec(fmt::format("GetSceneList invalide : {}", scenes.error()));
        for (auto& s : scenes->scenes) noms_scenes.push_back(std::move(s.sceneName));
    }
    journal::info(cible, "[OBS] Auto-config : {} scène(s) existante(s) : {}", noms_scenes.size(), liste_noms(noms_scenes));

    // 3. Name clash: nothing has been changed yet.
    if (std::find(noms_scenes.begin(), noms_scenes.end(), source) != noms_scenes.end()) {
        co_return echec(fmt::format("Le nom « {} » est déjà utilisé par une scène OBS. Renommez ou supprimez cette "
                                    "scène dans OBS, puis relancez l'auto-config.",
                                    source));
    }

    // 4. Scene.
    if (std::find(noms_scenes.begin(), noms_scenes.end(), scene) != noms_scenes.end()) {
        journal::info(cible, "[OBS] Auto-config : scène '{}' existe déjà", scene);
        actions.push_back(fmt::format("Scène '{}' existe déjà", scene));
    } else {
        journal::info(cible, "[OBS] Auto-config : création scène '{}'", scene);
        auto envoi = requete(client, "CreateScene", Json{{"sceneName", scene}});
        auto creation = co_await std::move(envoi);
        if (creation) {
            actions.push_back(fmt::format("Scène '{}' créée", scene));
        } else {
            journal::attention(cible, "[OBS] Auto-config : échec création scène '{}' : {}", scene, creation.error());
            actions.push_back(fmt::format("Échec création scène '{}' : {}", scene, creation.error()));
        }
    }

    // 5. Overlay input.
    std::optional<std::string> kind;
    {
        auto envoi = requete(client, "GetInputList", Json::object());
        auto entrees = co_await std::move(envoi);
        if (entrees) {
            const Json& d = entrees->responseData.valeur();
            if (d.is_object() && d.contains("inputs") && d["inputs"].is_array()) {
                for (const auto& e : d["inputs"]) {
                    if (!e.is_object()) continue;
                    const auto nom = e.find("inputName");
                    const auto k = e.find("inputKind");
                    if (nom != e.end() && nom->is_string() && *nom == source && k != e.end() && k->is_string()) {
                        kind = k->get<std::string>();
                        break;
                    }
                }
            }
        }
    }
    journal::info(cible, "[OBS] Auto-config : source '{}' kind={}", source, forme_kind(kind));

    auto demande_types = types_offerts(client);
    const TypesOfferts types = co_await std::move(demande_types);
    const bool sans_navigateur = types.navigateur == false;
    const bool sans_capture = types.capture == false;

    // 6. Wrong kind: removed, then created again as a browser source. A window capture on an OBS that has
    // no browser source is kept and re-aimed instead: removing it would only bring it back, the stream
    // without an overlay meanwhile.
    bool navigateur = kind && *kind == KIND_BROWSER;
    const bool capture_gardee = kind && *kind == scene_programme::KIND_CAPTURE_FENETRE && sans_navigateur;
    if (kind && !navigateur && !capture_gardee) {
        journal::attention(cible, "[OBS] Auto-config : source '{}' est de type {}, suppression pour recréer en browser_source",
                           source, *kind);
        auto envoi = requete(client, "RemoveInput", objet_source(Json::object()));
        auto suppression = co_await std::move(envoi);
        if (suppression) {
            actions.push_back(fmt::format("Ancienne source {} supprimée (recréation en browser_source)", *kind));
            co_await attendre_liberation(client);
        } else {
            actions.push_back(fmt::format("Échec suppression ancienne source {} : {}", *kind, suppression.error()));
        }
    }

    // 7. Settings.
    const Json parametres = parametres_overlay(url, largeur, hauteur);

    // 8. Size check of an existing browser source.
    bool recreer = false;
    if (navigateur) {
        auto envoi = requete(client, "GetInputSettings", objet_source(Json::object()));
        auto reglages = co_await std::move(envoi);
        if (reglages) {
            const Json& d = reglages->responseData.valeur();
            const Json vide;
            const Json& s = d.is_object() && d.contains("inputSettings") ? d["inputSettings"] : vide;
            const auto l = taille(s, "width");
            const auto h = taille(s, "height");
            if (l && h) {
                journal::info(cible, "[OBS] Auto-config : source '{}' dimensions actuelles={}x{}, canvas={}x{}", source, *l,
                              *h, largeur, hauteur);
                if (*l != largeur || *h != hauteur) {
                    journal::attention(cible,
                                       "[OBS] Auto-config : mismatch dimensions (source={}x{}, canvas={}x{}) → recréation "
                                       "de la source",
                                       *l, *h, largeur, hauteur);
                    actions.push_back(fmt::format("Résolution changée ({}x{} → {}x{}) : recréation de la source '{}'", *l,
                                                  *h, largeur, hauteur, source));
                    recreer = true;
                }
            }
        }
        if (recreer) {
            auto envoi_suppression = requete(client, "RemoveInput", objet_source(Json::object()));
            auto suppression = co_await std::move(envoi_suppression);
            if (suppression) {
                co_await attendre_liberation(client);
            } else {
                journal::attention(cible, "[OBS] Auto-config : échec suppression pour recréation : {}", suppression.error());
                recreer = false;
            }
        }
    }

    // 9. Update or create: a browser source where OBS offers one, else a capture of the broadcast window
    // where it offers window captures, else nothing, said as such.
    Overlay overlay = Overlay::refuse;
    if (capture_gardee) {
        overlay = Overlay::capture;
        journal::info(cible, "[OBS] Auto-config : mise à jour capture de fenêtre '{}' (OBS sans browser_source)", source);
        auto recherche = cible_fenetre_diffusion(app, serveur, largeur, hauteur, client.horloge());
        const CibleFenetre fenetre = co_await std::move(recherche);
        auto envoi = requete(client, "SetInputSettings", objet_source({{"inputSettings", fenetre.parametres}, {"overlay", true}}));
        auto maj = co_await std::move(envoi);
        if (maj) {
            actions.push_back(fmt::format("Source window_capture '{}' mise à jour (fallback)", source));
            if (!fenetre.trouvee) {
                actions.push_back(texte_fenetre_introuvable(source));
            }
        } else {
            journal::attention(cible, "[OBS] Auto-config : échec mise à jour source '{}' : {}", source, maj.error());
            actions.push_back(fmt::format("Échec mise à jour source '{}' : {}", source, maj.error()));
        }
    } else if (navigateur && !recreer) {
        overlay = Overlay::navigateur;
        journal::info(cible, "[OBS] Auto-config : mise à jour settings source '{}'", source);
        auto envoi = requete(client, "SetInputSettings", objet_source({{"inputSettings", parametres}, {"overlay", true}}));
        auto maj = co_await std::move(envoi);
        if (maj) {
            actions.push_back(fmt::format("Source browser_source '{}' mise à jour ({}x{})", source, largeur, hauteur));
        } else {
            journal::attention(cible, "[OBS] Auto-config : échec mise à jour source '{}' : {}", source, maj.error());
            actions.push_back(fmt::format("Échec mise à jour source '{}' : {}", source, maj.error()));
        }
    } else {
        bool essayer_capture = false;
        if (!sans_navigateur) {
            journal::info(cible, "[OBS] Auto-config : création source browser_source '{}' dans '{}'", source, scene);
            auto envoi = requete(client, "CreateInput",
                                 objet_source({{"sceneName", scene},
                                               {"inputKind", KIND_BROWSER},
                                               {"inputSettings", parametres},
                                               {"sceneItemEnabled", true}}));
            auto creation = co_await std::move(envoi);
            if (creation) {
                overlay = Overlay::navigateur;
                journal::info(cible, "[OBS] Auto-config : application forcée des settings (URL, dimensions, CSS)");
                auto envoi_settings =
                    requete(client, "SetInputSettings", objet_source({{"inputSettings", parametres}, {"overlay", true}}));
                auto maj = co_await std::move(envoi_settings);
                if (maj) {
                    actions.push_back(
                        fmt::format("Source browser_source '{}' créée dans '{}' ({}x{})", source, scene, largeur, hauteur));
                } else {
                    journal::attention(cible, "[OBS] Auto-config : échec SetInputSettings post-création : {}", maj.error());
                    actions.push_back(fmt::format("Source créée mais settings non appliqués : {}", maj.error()));
                }
            } else if (!sans_capture) {
                journal::attention(cible, "[OBS] Auto-config : échec browser_source '{}' : {} — fallback window_capture", source,
                                   creation.error());
                actions.push_back(fmt::format("Échec browser_source : {} — fallback window_capture", creation.error()));
                essayer_capture = true;
            } else {
                // The fallback would be refused too: this OBS has no window capture.
                journal::erreur(cible, "[OBS] Auto-config : échec browser_source '{}' : {} — pas de xcomposite_input", source,
                                creation.error());
                actions.push_back(fmt::format("Échec browser_source : {} — pas de capture de fenêtre (xcomposite_input) dans "
                                              "cet OBS, overlay non placé",
                                              creation.error()));
            }
        } else if (!sans_capture) {
            journal::info(cible, "[OBS] Auto-config : pas de browser_source dans cet OBS, capture de la fenêtre de diffusion");
            actions.emplace_back(texte_sans_navigateur);
            essayer_capture = true;
        } else {
            overlay = Overlay::indisponible;
            journal::erreur(cible, "[OBS] Auto-config : ni browser_source ni xcomposite_input dans cet OBS, overlay '{}' non placé",
                            source);
            actions.emplace_back(texte_aucune_source);
        }
        if (essayer_capture) {
            // The broadcast window is opened and found first: a capture of a window that is not there
            // would be reported created while showing nothing.
            auto recherche = cible_fenetre_diffusion(app, serveur, largeur, hauteur, client.horloge());
            const CibleFenetre fenetre = co_await std::move(recherche);
            auto envoi_capture = requete(client, "CreateInput",
                                         objet_source({{"sceneName", scene},
                                                       {"inputKind", scene_programme::KIND_CAPTURE_FENETRE},
                                                       {"inputSettings", fenetre.parametres},
                                                       {"sceneItemEnabled", true}}));
            auto capture = co_await std::move(envoi_capture);
            if (capture) {
                overlay = Overlay::capture;
                actions.push_back(fmt::format("Source window_capture '{}' créée (fallback)", source));
                if (!fenetre.trouvee) {
                    journal::attention(cible, "[OBS] Auto-config : fenêtre diffusion introuvable, la capture '{}' est vide",
                                       source);
                    actions.push_back(texte_fenetre_introuvable(source));
                }
            } else {
                journal::erreur(cible, "[OBS] Auto-config : fallback window_capture échoué : {}", capture.error());
                actions.push_back(fmt::format("Échec fallback window_capture : {}", capture.error()));
            }
        }
    }

    // 10. Scene item of an input that exists in another scene only.
    {
        auto envoi = requete(client, "GetSceneItemList", Json{{"sceneName", scene}});
        auto items = co_await std::move(envoi);
        if (items) {
            const Json& d = items->responseData.valeur();
            if (d.is_object() && d.contains("sceneItems") && d["sceneItems"].is_array()) {
                bool present = false;
                for (const auto& item : d["sceneItems"]) {
                    if (item.is_object() && item.contains("sourceName") && item["sourceName"] == source) present = true;
                }
                if (!present) {
                    auto envoi_item = requete(client, "CreateSceneItem", Json{{"sceneName", scene}, {"sourceName", source}});
                    (void)co_await std::move(envoi_item);
                }
            }
        }
    }

    // The capture fills the canvas whatever size the window manager let the window take.
    if (overlay == Overlay::capture) {
        auto recherche = scene_programme::chercher_item(client, source, "introuvable");
        const auto item = co_await std::move(recherche);
        if (item) {
            auto placement = scene_programme::placer_item(client, *item, {0, 0, double(largeur), double(hauteur)});
            co_await std::move(placement);
        }
    }

    // 11. Final scene list.
    std::vector<std::string> scenes_finales;
    std::string scene_active;
    {
        auto envoi = requete(client, "GetSceneList", Json::object());
        auto liste = co_await std::move(envoi);
        if (!liste) co_return echec(std::move(liste.error()));
        auto scenes = obs::decoder_reponse_scenes(liste->responseData.valeur());
        if (!scenes) co_return echec(fmt::format("GetSceneList final invalide : {}", scenes.error()));
        for (auto& s : scenes->scenes) scenes_finales.push_back(std::move(s.sceneName));
        scene_active = std::move(scenes->currentProgramSceneName);
    }
    journal::info(cible, "[OBS] Auto-config terminée : {} action(s)", actions.size());

    // 12. Refresh.
    {
        auto envoi = requete(client, "SetInputSettings",
                             objet_source({{"inputSettings", rafraichissement_overlay(url)}, {"overlay", true}}));
        auto rafraichi = co_await std::move(envoi);
        if (rafraichi) journal::info(cible, "[OBS] Auto-config : browser source rafraîchi (SetInputSettings)");
        else journal::attention(cible, "[OBS] Auto-config : refresh browser source échoué : {}", rafraichi.error());
    }

    co_return ResultatAutoConfig{"configure", std::move(actions), std::move(scenes_finales), std::move(scene_active), overlay};
}

namespace {

asio::awaitable<Resultat<ResultatAutoConfig>> obs_auto_configurer(std::shared_ptr<ObsClient> client, AppHandle& app,
                                                    std::shared_ptr<ServeurDiffusion> serveur) {
    auto execution = executer_auto_config(*client, app, std::move(serveur));
    co_return co_await std::move(execution);
}

}  // namespace

void enregistrer_commandes(Registre& registre) { registre.tache("obs_auto_configurer", &obs_auto_configurer); }

}  // namespace auto_config
