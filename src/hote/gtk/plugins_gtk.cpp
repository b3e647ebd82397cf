// Plugin operations the page may call (the capability check has passed): the settings store and the
// vault on their own strands of the blocking pool, the rest (events, dialogs, windows, paths, identity)
// on the main thread. Argument shapes are those of interface/src/lib/hote.ts.

#include <fmt/format.h>

#include "hote/contexte.hpp"
#include "hote/gtk/app_handle_gtk.hpp"
#include "hote/gtk/hote_gtk.hpp"
#include "hote/plugins/coffres.hpp"
#include "hote/plugins/magasins.hpp"

namespace hote_gtk {
namespace {

std::string texte(const Json& arguments, const char* cle, std::string defaut = {}) {
    const auto it = arguments.find(cle);
    return it != arguments.end() && it->is_string() ? it->get<std::string>() : defaut;
}

bool booleen(const Json& arguments, const char* cle) {
    const auto it = arguments.find(cle);
    return it != arguments.end() && it->is_boolean() && it->get<bool>();
}


Resultat<Json> evenement(HoteGtk& hote, std::string_view operation, const Json& arguments) {
    if (operation == "listen" || operation == "unlisten") return Json(nullptr);  // listeners live in the page
    const auto nom = texte(arguments, "event");
    if (nom.empty()) return echec("argument `event` manquant");
    const auto charge = arguments.contains("payload") ? arguments["payload"] : Json(nullptr);
    if (operation == "emit") {
        hote.livrer_evenement(nom, json_compact(charge));
        return Json(nullptr);
    }
    const auto cible = texte(arguments, "target");
    if (cible.empty()) return echec("argument `target` manquant");
    hote.livrer_evenement(nom, json_compact(charge), cible);
    return Json(nullptr);
}

Resultat<Json> chemin(std::string_view operation, const Json& arguments) {
    if (operation != "resolve_directory") return echec(fmt::format("Opération non prise en charge : plugin:path|{}", operation));
    const auto dossier = texte(arguments, "directory");
    std::optional<DossierApp> quel;
    if (dossier == "AppData") quel = DossierApp::donnees;
    else if (dossier == "AppLocalData") quel = DossierApp::donnees_locales;
    else if (dossier == "Resource") quel = DossierApp::ressources;
    if (!quel) return echec("Dossier inconnu : " + dossier);
    auto resolu = dossier_application(*quel);
    if (!resolu) return echec(resolu.error());
    return Json(resolu->string());
}

Resultat<Json> application(HoteGtk& hote, std::string_view operation) {
    const auto& config = hote.preparation().contexte.configuration;
    if (operation == "name") return Json(config.nom_produit);
    if (operation == "version") return Json(config.version);
    if (operation == "identifier") return Json(config.identifiant);
    if (operation == "host_version") {
        return Json(fmt::format("WebKitGTK {}.{}.{}", webkit_get_major_version(), webkit_get_minor_version(),
                                webkit_get_micro_version()));
    }
    return echec(fmt::format("Opération non prise en charge : plugin:app|{}", operation));
}

Resultat<Json> fenetre(HoteGtk& hote, Fenetre& appelante, std::string_view operation, const Json& arguments) {
    const auto label = texte(arguments, "label", appelante.label);
    Fenetre* f = hote.fenetre(label);
    if (f == nullptr) return echec("fenêtre introuvable : " + label);
    auto* gtk = GTK_WINDOW(f->fenetre);
    if (operation == "title") return Json(gtk_window_get_title(gtk) ? gtk_window_get_title(gtk) : "");
    if (operation == "inner_size") {
        return Json{{"width", gtk_widget_get_allocated_width(GTK_WIDGET(f->vue))},
                    {"height", gtk_widget_get_allocated_height(GTK_WIDGET(f->vue))}};
    }
    if (operation == "scale_factor") return Json(gtk_widget_get_scale_factor(f->fenetre));
    if (operation == "is_focused") return Json(static_cast<bool>(gtk_window_is_active(gtk)));
    if (operation == "is_maximized") return Json(static_cast<bool>(gtk_window_is_maximized(gtk)));
    if (operation == "is_visible") return Json(static_cast<bool>(gtk_widget_get_visible(f->fenetre)));
    if (operation == "set_focus") {
        gtk_window_present(gtk);
        return Json(nullptr);
    }
    if (operation == "set_always_on_top") {
        gtk_window_set_keep_above(gtk, booleen(arguments, "value"));
        return Json(nullptr);
    }
    if (operation == "set_skip_taskbar") {
        gtk_window_set_skip_taskbar_hint(gtk, booleen(arguments, "value"));
        return Json(nullptr);
    }
    if (operation == "close") {
        hote.fermer_fenetre(label);
        return Json(nullptr);
    }
    return echec(fmt::format("Opération non prise en charge : plugin:window|{}", operation));
}

// Dialogs answer when the user closes them; the main loop keeps turning meanwhile.
struct DialogueEnCours {
    Repondeur repondre;
    std::string operation;
    bool multiple = false;
};

void sur_reponse_dialogue(GtkDialog* dialogue, gint reponse, gpointer donnees) {
    std::unique_ptr<DialogueEnCours> en_cours(static_cast<DialogueEnCours*>(donnees));
    const bool accepte = reponse == GTK_RESPONSE_ACCEPT || reponse == GTK_RESPONSE_OK || reponse == GTK_RESPONSE_YES;
    Json resultat = nullptr;
    if (en_cours->operation == "message") {
        resultat = accepte;
    } else if (accepte) {
        GSList* fichiers = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialogue));
        Json chemins = Json::array();
        for (GSList* l = fichiers; l != nullptr; l = l->next) chemins.push_back(static_cast<const char*>(l->data));
        g_slist_free_full(fichiers, g_free);
        if (en_cours->multiple) resultat = chemins;
        else if (!chemins.empty()) resultat = chemins.front();
    }
    gtk_widget_destroy(GTK_WIDGET(dialogue));
    en_cours->repondre(std::move(resultat));
}

void dialogue(Fenetre& appelante, std::string_view operation, const Json& arguments, Repondeur repondre) {
    auto* parent = GTK_WINDOW(appelante.fenetre);
    const auto titre = texte(arguments, "title");
    GtkWidget* d = nullptr;
    auto en_cours = std::make_unique<DialogueEnCours>(DialogueEnCours{std::move(repondre), std::string(operation)});
    if (operation == "message") {
        const auto genre = texte(arguments, "kind", "info");
        const GtkMessageType type = genre == "warning" ? GTK_MESSAGE_WARNING
                                    : genre == "error" ? GTK_MESSAGE_ERROR
                                    : genre == "question" ? GTK_MESSAGE_QUESTION
                                                          : GTK_MESSAGE_INFO;
        d = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type, GTK_BUTTONS_NONE,
                                   "%s", texte(arguments, "message").c_str());
        const auto boutons = texte(arguments, "buttons", "ok");
        const auto annuler = texte(arguments, "cancelLabel", boutons == "yesNo" ? "Non" : "Annuler");
        const auto ok = texte(arguments, "okLabel", boutons == "yesNo" ? "Oui" : "OK");
        if (boutons != "ok") gtk_dialog_add_button(GTK_DIALOG(d), annuler.c_str(), GTK_RESPONSE_REJECT);
        gtk_dialog_add_button(GTK_DIALOG(d), ok.c_str(), GTK_RESPONSE_ACCEPT);
    } else if (operation == "open" || operation == "save") {
        const bool dossier = booleen(arguments, "directory");
        const GtkFileChooserAction action = operation == "save" ? GTK_FILE_CHOOSER_ACTION_SAVE
                                            : dossier           ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                                : GTK_FILE_CHOOSER_ACTION_OPEN;
        d = gtk_file_chooser_dialog_new(titre.c_str(), parent, action, "Annuler", GTK_RESPONSE_CANCEL,
                                        operation == "save" ? "Enregistrer" : "Ouvrir", GTK_RESPONSE_ACCEPT, nullptr);
        auto* choix = GTK_FILE_CHOOSER(d);
        en_cours->multiple = operation == "open" && booleen(arguments, "multiple");
        gtk_file_chooser_set_select_multiple(choix, en_cours->multiple);
        if (operation == "save") gtk_file_chooser_set_do_overwrite_confirmation(choix, TRUE);
        if (const auto defaut = texte(arguments, "defaultPath"); !defaut.empty()) {
            if (operation == "save") {
                gchar* base = g_path_get_basename(defaut.c_str());
                gtk_file_chooser_set_current_name(choix, base);
                g_free(base);
            } else {
                gtk_file_chooser_set_filename(choix, defaut.c_str());
            }
        }
        if (const auto filtres = arguments.find("filters"); filtres != arguments.end() && filtres->is_array()) {
            for (const auto& f : *filtres) {
                GtkFileFilter* filtre = gtk_file_filter_new();
                gtk_file_filter_set_name(filtre, texte(f, "name").c_str());
                for (const auto& ext : f.value("extensions", Json::array())) {
                    if (ext.is_string()) gtk_file_filter_add_pattern(filtre, ("*." + ext.get<std::string>()).c_str());
                }
                gtk_file_chooser_add_filter(choix, filtre);
            }
        }
    } else {
        return en_cours->repondre(echec(fmt::format("Opération non prise en charge : plugin:dialog|{}", operation)));
    }
    if (!titre.empty()) gtk_window_set_title(GTK_WINDOW(d), titre.c_str());
    gtk_window_set_modal(GTK_WINDOW(d), TRUE);
    g_signal_connect(d, "response", G_CALLBACK(&sur_reponse_dialogue), en_cours.release());
    gtk_widget_show_all(d);
}

}  // namespace

void executer_plugin(HoteGtk& hote, Fenetre& appelante, std::string_view nom, Json arguments, Repondeur repondre) {
    const auto barre = nom.find('|');
    const auto plugin = nom.substr(7, barre - 7);
    const std::string operation(nom.substr(barre + 1));

    if (plugin == "store") {
        auto magasins = hote.magasins();
        if (!magasins) return repondre(echec("Magasins indisponibles : dossier de données introuvable"));
        return asio::post(hote.brin_magasins(), [magasins, operation, arguments = std::move(arguments),
                                                 repondre = std::move(repondre)]() mutable {
            repondre(magasins->executer(operation, arguments));
        });
    }
    if (plugin == "coffre") {
        auto coffres = hote.preparation().etats->obtenir<Coffres>();
        if (!coffres) return repondre(echec("Plugin coffre non enregistré"));
        return asio::post(hote.brin_coffres(), [coffres, operation, arguments = std::move(arguments),
                                                repondre = std::move(repondre)]() mutable {
            repondre(coffres->executer(operation, arguments));
        });
    }
    if (plugin == "dialog") return dialogue(appelante, operation, arguments, std::move(repondre));
    if (plugin == "event") return repondre(evenement(hote, operation, arguments));
    if (plugin == "path") return repondre(chemin(operation, arguments));
    if (plugin == "app") return repondre(application(hote, operation));
    if (plugin == "window") return repondre(fenetre(hote, appelante, operation, arguments));
    repondre(echec(fmt::format("Opération non prise en charge : {}", nom)));
}

}  // namespace hote_gtk
