// Files dragged from the desktop reach the page as "hote:glisser-deposer" (hote/glisser_deposer.hpp).
// The web view's own drop handling never sees files; other drags (text, elements of the page) go to the
// page as usual.

#include <fmt/format.h>

#include "hote/glisser_deposer.hpp"
#include "hote/gtk/hote_gtk.hpp"
#include "lib/contrat/ecriture.hpp"

namespace hote_gtk {
namespace {

struct EtatGlisser {
    HoteGtk* hote = nullptr;
    std::string label;
    bool dedans = false;        // "enter" was sent for the current drag
    bool depot = false;         // a drop is waiting for its data
    guint sortie_differee = 0;  // GTK sends "leave" just before a drop: the leave waits one turn
    std::vector<std::string> chemins;
};

void livrer(EtatGlisser& etat, const EvenementGlisser& evenement) {
    etat.hote->livrer_evenement(evenement_glisser_deposer.nom, json_compact(contrat::json_de(evenement)), etat.label);
}

bool porte_des_fichiers(GdkDragContext* contexte) {
    for (GList* l = gdk_drag_context_list_targets(contexte); l != nullptr; l = l->next) {
        gchar* nom = gdk_atom_name(GDK_POINTER_TO_ATOM(l->data));
        const bool uri = g_strcmp0(nom, "text/uri-list") == 0;
        g_free(nom);
        if (uri) return true;
    }
    return false;
}

void envoyer(EtatGlisser& etat, GtkWidget* vue, TypeGlisser type, int x, int y) {
    const int echelle = gtk_widget_get_scale_factor(vue);
    livrer(etat, EvenementGlisser{type, etat.chemins, PositionGlisser{x * echelle, y * echelle}});
}

void demander_chemins(GtkWidget* vue, GdkDragContext* contexte, guint temps) {
    gtk_drag_get_data(vue, contexte, gdk_atom_intern_static_string("text/uri-list"), temps);
}

gboolean sur_mouvement(GtkWidget* vue, GdkDragContext* contexte, gint x, gint y, guint temps, gpointer donnees) {
    auto& etat = *static_cast<EtatGlisser*>(donnees);
    if (!porte_des_fichiers(contexte)) return FALSE;
    if (etat.sortie_differee) {
        g_source_remove(etat.sortie_differee);
        etat.sortie_differee = 0;
    }
    if (!etat.dedans) {
        etat.dedans = true;
        etat.depot = false;
        demander_chemins(vue, contexte, temps);  // "enter" goes out with the paths once they arrive
    } else {
        envoyer(etat, vue, TypeGlisser::over, x, y);
    }
    gdk_drag_status(contexte, GDK_ACTION_COPY, temps);
    return TRUE;
}

gboolean sur_depot(GtkWidget* vue, GdkDragContext* contexte, gint, gint, guint temps, gpointer donnees) {
    auto& etat = *static_cast<EtatGlisser*>(donnees);
    if (!porte_des_fichiers(contexte)) return FALSE;
    if (etat.sortie_differee) {
        g_source_remove(etat.sortie_differee);
        etat.sortie_differee = 0;
    }
    etat.depot = true;
    demander_chemins(vue, contexte, temps);
    return TRUE;
}

void sur_donnees(GtkWidget* vue, GdkDragContext* contexte, gint x, gint y, GtkSelectionData* selection, guint,
                 guint temps, gpointer donnees) {
    auto& etat = *static_cast<EtatGlisser*>(donnees);
    if (!porte_des_fichiers(contexte)) return;
    g_signal_stop_emission_by_name(vue, "drag-data-received");
    etat.chemins.clear();
    if (gchar** uris = gtk_selection_data_get_uris(selection)) {
        for (gchar** u = uris; *u != nullptr; ++u) {
            if (gchar* chemin = g_filename_from_uri(*u, nullptr, nullptr)) {
                etat.chemins.push_back(chemin);
                g_free(chemin);
            }
        }
        g_strfreev(uris);
    }
    if (etat.depot) {
        envoyer(etat, vue, TypeGlisser::drop, x, y);
        gtk_drag_finish(contexte, TRUE, FALSE, temps);
        etat.depot = false;
        etat.dedans = false;
    } else {
        envoyer(etat, vue, TypeGlisser::enter, x, y);
    }
}

gboolean envoyer_sortie(gpointer donnees) {
    auto& etat = *static_cast<EtatGlisser*>(donnees);
    etat.sortie_differee = 0;
    if (etat.depot || !etat.dedans) return G_SOURCE_REMOVE;
    etat.dedans = false;
    etat.chemins.clear();
    livrer(etat, EvenementGlisser{TypeGlisser::leave, {}, std::nullopt});
    return G_SOURCE_REMOVE;
}

void sur_sortie(GtkWidget* vue, GdkDragContext* contexte, guint, gpointer donnees) {
    auto& etat = *static_cast<EtatGlisser*>(donnees);
    if (!etat.dedans || !porte_des_fichiers(contexte)) return;
    g_signal_stop_emission_by_name(vue, "drag-leave");
    if (!etat.sortie_differee) etat.sortie_differee = g_idle_add(&envoyer_sortie, &etat);
}

void liberer(gpointer donnees, GClosure*) {
    auto* etat = static_cast<EtatGlisser*>(donnees);
    if (etat->sortie_differee) g_source_remove(etat->sortie_differee);
    delete etat;
}

}  // namespace

void installer_glisser_deposer(HoteGtk& hote, Fenetre& fenetre) {
    auto* etat = new EtatGlisser{.hote = &hote, .label = fenetre.label};
    GtkWidget* vue = GTK_WIDGET(fenetre.vue);
    g_signal_connect_data(vue, "drag-motion", G_CALLBACK(&sur_mouvement), etat, &liberer, GConnectFlags(0));
    g_signal_connect(vue, "drag-drop", G_CALLBACK(&sur_depot), etat);
    g_signal_connect(vue, "drag-data-received", G_CALLBACK(&sur_donnees), etat);
    g_signal_connect(vue, "drag-leave", G_CALLBACK(&sur_sortie), etat);
}

}  // namespace hote_gtk
