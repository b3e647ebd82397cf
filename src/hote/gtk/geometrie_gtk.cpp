// The main window's size, place and maximised state, followed while the program runs and given back at
// the next start (see hote/geometrie_fenetre.hpp).
#include <chrono>

#include "hote/gtk/app_handle_gtk.hpp"
#include "hote/gtk/hote_gtk.hpp"
#include "hote/geometrie_fenetre.hpp"
#include "lib/attente_fil.hpp"
#include "lib/journal.hpp"

namespace hote_gtk {
namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::hote";
// Moves and resizes come in bursts while the user drags: one write once they settle.
constexpr guint delai_sauvegarde_ms = 500;

std::optional<std::filesystem::path> fichier_geometrie() {
    auto dossier = dossier_application(DossierApp::donnees_locales);
    if (!dossier) return std::nullopt;
    return *dossier / fichier_geometrie_fenetre;
}

asio::awaitable<void> ecrire_geometrie(std::filesystem::path fichier, GeometrieFenetre geometrie) {
    if (auto r = ecrire_geometrie_fenetre(fichier, geometrie); !r) {
        journal::attention(cible, "[App] Géométrie de la fenêtre non enregistrée : {}", r.error());
    }
    co_return;
}

std::vector<RectangleEcran> ecrans(GtkWindow* fenetre) {
    std::vector<RectangleEcran> liste;
    GdkDisplay* affichage = gtk_widget_get_display(GTK_WIDGET(fenetre));
    for (int i = 0; i < gdk_display_get_n_monitors(affichage); ++i) {
        GdkRectangle zone;
        gdk_monitor_get_geometry(gdk_display_get_monitor(affichage, i), &zone);
        liste.push_back({zone.x, zone.y, zone.width, zone.height});
    }
    return liste;
}

}  // namespace

void HoteGtk::appliquer_geometrie_sauvee(Fenetre& principale, int largeur_min, int hauteur_min) {
    const auto fichier = fichier_geometrie();
    if (!fichier) return;
    const auto sauvee = lire_geometrie_fenetre(*fichier);
    if (!sauvee) return;
    GtkWindow* fenetre = GTK_WINDOW(principale.fenetre);
    const auto ecrans_actuels = ecrans(fenetre);
    const auto placement = placement_fenetre(*sauvee, largeur_min, hauteur_min, ecrans_actuels);
    gtk_window_set_default_size(fenetre, placement.largeur, placement.hauteur);
    if (placement.position) gtk_window_move(fenetre, placement.position->first, placement.position->second);
    if (placement.maximisee) gtk_window_maximize(fenetre);
    geometrie_ = GeometrieFenetre{placement.position ? placement.position->first : sauvee->x,
                                  placement.position ? placement.position->second : sauvee->y, placement.largeur,
                                  placement.hauteur, placement.maximisee};
}

void HoteGtk::suivre_geometrie(Fenetre& principale) {
    g_signal_connect(principale.fenetre, "configure-event", G_CALLBACK(&HoteGtk::sur_configuration), this);
    g_signal_connect(principale.fenetre, "window-state-event", G_CALLBACK(&HoteGtk::sur_etat_fenetre), this);
}

gboolean HoteGtk::sur_configuration(GtkWidget* widget, GdkEvent*, gpointer donnees) {
    static_cast<HoteGtk*>(donnees)->noter_geometrie(GTK_WINDOW(widget));
    return FALSE;
}

gboolean HoteGtk::sur_etat_fenetre(GtkWidget* widget, GdkEvent*, gpointer donnees) {
    static_cast<HoteGtk*>(donnees)->noter_geometrie(GTK_WINDOW(widget));
    return FALSE;
}

void HoteGtk::noter_geometrie(GtkWindow* fenetre) {
    if (sortie_en_cours_) return;  // the windows going away at the end are no choice of the user's
    GeometrieFenetre g = geometrie_.value_or(GeometrieFenetre{});
    g.maximisee = gtk_window_is_maximized(fenetre);
    // Maximised, the window keeps the size and place it goes back to when it is restored.
    if (!g.maximisee) {
        gtk_window_get_position(fenetre, &g.x, &g.y);
        gtk_window_get_size(fenetre, &g.largeur, &g.hauteur);
    }
    if (g.largeur <= 0 || g.hauteur <= 0 || geometrie_ == g) return;
    geometrie_ = g;
    geometrie_changee_ = true;
    if (minuterie_geometrie_ != 0) g_source_remove(minuterie_geometrie_);
    minuterie_geometrie_ = g_timeout_add(delai_sauvegarde_ms, &HoteGtk::sur_minuterie_geometrie, this);
}

gboolean HoteGtk::sur_minuterie_geometrie(gpointer donnees) {
    auto* hote = static_cast<HoteGtk*>(donnees);
    hote->minuterie_geometrie_ = 0;
    const auto fichier = fichier_geometrie();
    if (fichier && hote->geometrie_) {
        // Written on the blocking pool, in order: the main loop never waits on the disk.
        asio::post(hote->brin_magasins_, [fichier = *fichier, g = *hote->geometrie_] {
            if (auto r = ecrire_geometrie_fenetre(fichier, g); !r) {
                journal::attention(cible, "[App] Géométrie de la fenêtre non enregistrée : {}", r.error());
            }
        });
    }
    return G_SOURCE_REMOVE;
}

void HoteGtk::sauver_geometrie_maintenant() {
    if (!geometrie_changee_) return;
    if (minuterie_geometrie_ != 0) g_source_remove(minuterie_geometrie_);
    minuterie_geometrie_ = 0;
    const auto fichier = fichier_geometrie();
    if (!fichier || !geometrie_) return;
    // Through the same strand as the planned writes, after them, and awaited: the process may end or
    // be replaced right after this.
    auto& horloge = *horloge_systeme();
    attendre_au_plus(brin_magasins_, ecrire_geometrie(*fichier, *geometrie_), horloge,
                     horloge.maintenant() + std::chrono::seconds(5));
}

void HoteGtk::attendre_ecritures() {
    // What each strand already holds runs before this empty step, which is waited for at most 5 s.
    auto& horloge = *horloge_systeme();
    for (auto* brin : {&brin_magasins_, &brin_coffres_}) {
        attendre_au_plus(*brin, []() -> asio::awaitable<void> { co_return; }(), horloge,
                         horloge.maintenant() + std::chrono::seconds(5));
    }
}

}  // namespace hote_gtk
