// Plugin operations the page may call (the capability check has passed): the settings store and the
// vault on their own strands of the blocking pool, the rest (events, dialogs, windows, paths, identity)
// on the main thread. Each reads its arguments and writes its answer as hote/plugins/operations.hpp
// declares them, which the page's types are written from.

#include <fmt/format.h>

#include "hote/contexte.hpp"
#include "hote/gtk/app_handle_gtk.hpp"
#include "hote/gtk/hote_gtk.hpp"
#include "hote/plugins/coffres.hpp"
#include "hote/plugins/magasins.hpp"
#include "hote/plugins/operations.hpp"
#include "hote/plugins/table.hpp"

namespace hote_gtk {
namespace {

using namespace plugins;

// What an operation of the main thread acts on: the host and the window that called.
struct AppelPlugin {
    HoteGtk& hote;
    Fenetre& appelante;
};

Resultat<void> emit(AppelPlugin& appel, std::string event, std::optional<Json> payload) {
    if (event.empty()) return echec(texte_argument_manquant("event"));
    appel.hote.livrer_evenement(event, json_compact(payload.value_or(nullptr)));
    return {};
}

Resultat<void> emit_to(AppelPlugin& appel, std::string target, std::string event, std::optional<Json> payload) {
    if (event.empty()) return echec(texte_argument_manquant("event"));
    if (target.empty()) return echec(texte_argument_manquant("target"));
    appel.hote.livrer_evenement(event, json_compact(payload.value_or(nullptr)), target);
    return {};
}

// Listeners live in the page.
Resultat<void> sans_effet(AppelPlugin&) { return {}; }

Resultat<std::string> resolve_directory(AppelPlugin&, Dossier dossier) {
    const DossierApp quel = dossier == Dossier::AppData        ? DossierApp::donnees
                            : dossier == Dossier::AppLocalData ? DossierApp::donnees_locales
                                                               : DossierApp::ressources;
    auto resolu = dossier_application(quel);
    if (!resolu) return echec(resolu.error());
    return resolu->string();
}

const ConfigurationApp& configuration(AppelPlugin& appel) { return appel.hote.preparation().contexte.configuration; }
Resultat<std::string> name(AppelPlugin& appel) { return std::string(configuration(appel).nom_produit); }
Resultat<std::string> version(AppelPlugin& appel) { return std::string(configuration(appel).version); }
Resultat<std::string> identifier(AppelPlugin& appel) { return std::string(configuration(appel).identifiant); }
Resultat<std::string> host_version(AppelPlugin&) {
    return fmt::format("WebKitGTK {}.{}.{}", webkit_get_major_version(), webkit_get_minor_version(),
                       webkit_get_micro_version());
}

// The window an operation names, or the calling one.
Resultat<Fenetre*> fenetre(AppelPlugin& appel, const std::optional<std::string>& label) {
    const std::string& nom = label ? *label : appel.appelante.label;
    Fenetre* f = appel.hote.fenetre(nom);
    if (f == nullptr) return echec("fenêtre introuvable : " + nom);
    return f;
}

template <class R, class Lire>
Resultat<R> de_fenetre(AppelPlugin& appel, const std::optional<std::string>& label, Lire lire) {
    auto f = fenetre(appel, label);
    if (!f) return echec(f.error());
    return lire(**f);
}

GtkWindow* gtk(Fenetre& f) { return GTK_WINDOW(f.fenetre); }

Resultat<std::string> title(AppelPlugin& appel, std::optional<std::string> label) {
    return de_fenetre<std::string>(appel, label, [](Fenetre& f) {
        const char* titre = gtk_window_get_title(gtk(f));
        return std::string(titre ? titre : "");
    });
}
Resultat<Taille> inner_size(AppelPlugin& appel, std::optional<std::string> label) {
    return de_fenetre<Taille>(appel, label, [](Fenetre& f) {
        return Taille{gtk_widget_get_allocated_width(GTK_WIDGET(f.vue)), gtk_widget_get_allocated_height(GTK_WIDGET(f.vue))};
    });
}
Resultat<std::int32_t> scale_factor(AppelPlugin& appel, std::optional<std::string> label) {
    return de_fenetre<std::int32_t>(appel, label, [](Fenetre& f) { return gtk_widget_get_scale_factor(f.fenetre); });
}
Resultat<bool> is_focused(AppelPlugin& appel, std::optional<std::string> label) {
    return de_fenetre<bool>(appel, label, [](Fenetre& f) { return static_cast<bool>(gtk_window_is_active(gtk(f))); });
}
Resultat<bool> is_maximized(AppelPlugin& appel, std::optional<std::string> label) {
    return de_fenetre<bool>(appel, label, [](Fenetre& f) { return static_cast<bool>(gtk_window_is_maximized(gtk(f))); });
}
Resultat<bool> is_visible(AppelPlugin& appel, std::optional<std::string> label) {
    return de_fenetre<bool>(appel, label, [](Fenetre& f) { return static_cast<bool>(gtk_widget_get_visible(f.fenetre)); });
}
Resultat<void> set_focus(AppelPlugin& appel, std::optional<std::string> label) {
    auto f = fenetre(appel, label);
    if (!f) return echec(f.error());
    gtk_window_present(gtk(**f));
    return {};
}
Resultat<void> set_always_on_top(AppelPlugin& appel, bool value, std::optional<std::string> label) {
    auto f = fenetre(appel, label);
    if (!f) return echec(f.error());
    gtk_window_set_keep_above(gtk(**f), value);
    return {};
}
Resultat<void> set_skip_taskbar(AppelPlugin& appel, bool value, std::optional<std::string> label) {
    auto f = fenetre(appel, label);
    if (!f) return echec(f.error());
    gtk_window_set_skip_taskbar_hint(gtk(**f), value);
    return {};
}
Resultat<void> close(AppelPlugin& appel, std::optional<std::string> label) {
    auto f = fenetre(appel, label);
    if (!f) return echec(f.error());
    appel.hote.fermer_fenetre((*f)->label);
    return {};
}

using OperationsFilPrincipal = contrat::Joindre<OperationsEvenement, OperationsFenetre, OperationsApplication>;
template <contrat::TexteFixe Nom, auto Corps>
constexpr EntreeOperation<AppelPlugin> e() {
    return entree<OperationsFilPrincipal, Nom, Corps>();
}

// The operations that answer at once, on the main thread.
constexpr EntreeOperation<AppelPlugin> operations_fil_principal[] = {
    e<"plugin:event|emit", &emit>(),
    e<"plugin:event|emit_to", &emit_to>(),
    e<"plugin:event|listen", &sans_effet>(),
    e<"plugin:event|unlisten", &sans_effet>(),
    e<"plugin:window|title", &title>(),
    e<"plugin:window|inner_size", &inner_size>(),
    e<"plugin:window|scale_factor", &scale_factor>(),
    e<"plugin:window|is_focused", &is_focused>(),
    e<"plugin:window|is_maximized", &is_maximized>(),
    e<"plugin:window|is_visible", &is_visible>(),
    e<"plugin:window|set_focus", &set_focus>(),
    e<"plugin:window|set_always_on_top", &set_always_on_top>(),
    e<"plugin:window|set_skip_taskbar", &set_skip_taskbar>(),
    e<"plugin:window|close", &close>(),
    e<"plugin:path|resolve_directory", &resolve_directory>(),
    e<"plugin:app|name", &name>(),
    e<"plugin:app|version", &version>(),
    e<"plugin:app|identifier", &identifier>(),
    e<"plugin:app|host_version", &host_version>(),
};
static_assert(couvre<OperationsFilPrincipal, AppelPlugin>(operations_fil_principal));

// Dialogs answer when the user closes them; the main loop keeps turning meanwhile.
struct DialogueEnCours {
    Repondeur repondre;
    std::string operation;
    bool multiple = false;
};

using Message = contrat::CommandeDe<OperationsDialogue, "plugin:dialog|message">;
using Ouverture = contrat::CommandeDe<OperationsDialogue, "plugin:dialog|open">;
using Enregistrement = contrat::CommandeDe<OperationsDialogue, "plugin:dialog|save">;

Json reponse_dialogue(GtkDialog* dialogue, const DialogueEnCours& en_cours, bool accepte) {
    if (en_cours.operation == "message") return reponse_de<Message>(accepte);
    std::vector<std::string> chemins;
    if (accepte) {
        GSList* fichiers = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialogue));
        for (GSList* l = fichiers; l != nullptr; l = l->next) chemins.emplace_back(static_cast<const char*>(l->data));
        g_slist_free_full(fichiers, g_free);
    }
    if (en_cours.operation == "save") {
        return reponse_de<Enregistrement>(chemins.empty() ? std::nullopt : std::optional(chemins.front()));
    }
    typename Ouverture::TypeReponse choix;
    if (accepte && en_cours.multiple) choix = std::move(chemins);
    else if (!chemins.empty()) choix = std::move(chemins.front());
    return reponse_de<Ouverture>(choix);
}

void sur_reponse_dialogue(GtkDialog* dialogue, gint reponse, gpointer donnees) {
    std::unique_ptr<DialogueEnCours> en_cours(static_cast<DialogueEnCours*>(donnees));
    const bool accepte = reponse == GTK_RESPONSE_ACCEPT || reponse == GTK_RESPONSE_OK || reponse == GTK_RESPONSE_YES;
    Json resultat = reponse_dialogue(dialogue, *en_cours, accepte);
    gtk_widget_destroy(GTK_WIDGET(dialogue));
    en_cours->repondre(std::move(resultat));
}

GtkWidget* dialogue_message(GtkWindow* parent, const Json& arguments, Resultat<void>& etat) {
    auto valeurs = arguments_de<Message>(arguments);
    if (!valeurs) {
        etat = echec(std::move(valeurs.error()));
        return nullptr;
    }
    const auto& [message, boutons, titre, genre, ok_label, annuler_label] = *valeurs;
    const GenreMessage g = genre.value_or(GenreMessage::info);
    const GtkMessageType type = g == GenreMessage::warning    ? GTK_MESSAGE_WARNING
                                : g == GenreMessage::error    ? GTK_MESSAGE_ERROR
                                : g == GenreMessage::question ? GTK_MESSAGE_QUESTION
                                                              : GTK_MESSAGE_INFO;
    GtkWidget* d = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                          GTK_BUTTONS_NONE, "%s", message.c_str());
    const Boutons b = boutons.value_or(Boutons::ok);
    const auto annuler = annuler_label.value_or(b == Boutons::yesNo ? "Non" : "Annuler");
    const auto ok = ok_label.value_or(b == Boutons::yesNo ? "Oui" : "OK");
    if (b != Boutons::ok) gtk_dialog_add_button(GTK_DIALOG(d), annuler.c_str(), GTK_RESPONSE_REJECT);
    gtk_dialog_add_button(GTK_DIALOG(d), ok.c_str(), GTK_RESPONSE_ACCEPT);
    if (titre && !titre->empty()) gtk_window_set_title(GTK_WINDOW(d), titre->c_str());
    return d;
}

void ajouter_filtres(GtkFileChooser* choix, const std::optional<std::vector<FiltreFichiers>>& filtres) {
    if (!filtres) return;
    for (const auto& f : *filtres) {
        GtkFileFilter* filtre = gtk_file_filter_new();
        gtk_file_filter_set_name(filtre, f.name.c_str());
        for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filtre, ("*." + ext).c_str());
        gtk_file_chooser_add_filter(choix, filtre);
    }
}

GtkWidget* dialogue_fichier(GtkWindow* parent, bool enregistrer, const std::optional<std::string>& titre,
                            bool dossier, const std::optional<std::string>& defaut,
                            const std::optional<std::vector<FiltreFichiers>>& filtres) {
    const GtkFileChooserAction action = enregistrer ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : dossier   ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                    : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* d = gtk_file_chooser_dialog_new(titre.value_or("").c_str(), parent, action, "Annuler", GTK_RESPONSE_CANCEL,
                                               enregistrer ? "Enregistrer" : "Ouvrir", GTK_RESPONSE_ACCEPT, nullptr);
    auto* choix = GTK_FILE_CHOOSER(d);
    if (enregistrer) gtk_file_chooser_set_do_overwrite_confirmation(choix, TRUE);
    if (defaut && !defaut->empty()) {
        if (enregistrer) {
            gchar* base = g_path_get_basename(defaut->c_str());
            gtk_file_chooser_set_current_name(choix, base);
            g_free(base);
        } else {
            gtk_file_chooser_set_filename(choix, defaut->c_str());
        }
    }
    ajouter_filtres(choix, filtres);
    if (titre && !titre->empty()) gtk_window_set_title(GTK_WINDOW(d), titre->c_str());
    return d;
}

void dialogue(Fenetre& appelante, std::string_view operation, const Json& arguments, Repondeur repondre) {
    auto* parent = GTK_WINDOW(appelante.fenetre);
    GtkWidget* d = nullptr;
    Resultat<void> etat{};
    auto en_cours = std::make_unique<DialogueEnCours>(DialogueEnCours{std::move(repondre), std::string(operation)});
    if (operation == "message") {
        d = dialogue_message(parent, arguments, etat);
    } else if (operation == "open") {
        if (auto v = arguments_de<Ouverture>(arguments); !v) {
            etat = echec(std::move(v.error()));
        } else {
            const auto& [titre, multiple, dossier, defaut, filtres] = *v;
            en_cours->multiple = multiple.value_or(false);
            d = dialogue_fichier(parent, false, titre, dossier.value_or(false), defaut, filtres);
            gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(d), en_cours->multiple);
        }
    } else if (operation == "save") {
        if (auto v = arguments_de<Enregistrement>(arguments); !v) {
            etat = echec(std::move(v.error()));
        } else {
            const auto& [titre, defaut, filtres] = *v;
            d = dialogue_fichier(parent, true, titre, false, defaut, filtres);
        }
    } else {
        etat = echec(texte_operation_inconnue(fmt::format("plugin:dialog|{}", operation)));
    }
    if (!etat) return en_cours->repondre(echec(std::move(etat.error())));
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
    AppelPlugin appel{hote, appelante};
    repondre(plugins::executer<AppelPlugin>(operations_fil_principal, nom, appel, arguments));
}

}  // namespace hote_gtk
