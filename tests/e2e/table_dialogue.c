// Reads a program's native file dialog through the accessibility bus, as a screen reader would: what its
// file list shows and how much of it is selected, which a picture of the dialog does not say reliably.
//   table_dialogue <pid>
// prints "<rows> <selected rows>" then the name of each row, one a line; exits 1 when the program or an
// open file dialog of it is not found. Run with the program's DBUS_SESSION_BUS_ADDRESS.
#include <atspi/atspi.h>
#include <stdio.h>
#include <stdlib.h>

// The first table under `a` (the dialog's file list), depth-first, at most `profondeur` levels down.
static AtspiAccessible* premiere_table(AtspiAccessible* a, int profondeur) {
    const AtspiRole role = atspi_accessible_get_role(a, NULL);
    if (role == ATSPI_ROLE_TABLE || role == ATSPI_ROLE_TREE_TABLE) return g_object_ref(a);
    if (profondeur == 0) return NULL;
    const int n = atspi_accessible_get_child_count(a, NULL);
    for (int i = 0; i < n; ++i) {
        AtspiAccessible* enfant = atspi_accessible_get_child_at_index(a, i, NULL);
        if (!enfant) continue;
        AtspiAccessible* table = premiere_table(enfant, profondeur - 1);
        g_object_unref(enfant);
        if (table) return table;
    }
    return NULL;
}

// A cell's text: the name column is one cell holding the icon's and the text's, the latter named.
static gchar* nom_cellule(AtspiAccessible* cellule) {
    gchar* nom = atspi_accessible_get_name(cellule, NULL);
    const int n = atspi_accessible_get_child_count(cellule, NULL);
    for (int i = 0; i < n && (!nom || !*nom); ++i) {
        AtspiAccessible* partie = atspi_accessible_get_child_at_index(cellule, i, NULL);
        if (!partie) continue;
        g_free(nom);
        nom = atspi_accessible_get_name(partie, NULL);
        g_object_unref(partie);
    }
    return nom;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: table_dialogue <pid>\n");
        return 2;
    }
    const guint pid = (guint)atoi(argv[1]);
    if (atspi_init() > 1) return 1;
    AtspiAccessible* bureau = atspi_get_desktop(0);
    const int applications = atspi_accessible_get_child_count(bureau, NULL);
    for (int i = 0; i < applications; ++i) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(bureau, i, NULL);
        if (!application) continue;
        if (atspi_accessible_get_process_id(application, NULL) != pid) {
            g_object_unref(application);
            continue;
        }
        // Only the dialogs among its windows: the web view's own tree is large and of no use here.
        const int fenetres = atspi_accessible_get_child_count(application, NULL);
        for (int j = 0; j < fenetres; ++j) {
            AtspiAccessible* fenetre = atspi_accessible_get_child_at_index(application, j, NULL);
            if (!fenetre) continue;
            const AtspiRole role = atspi_accessible_get_role(fenetre, NULL);
            AtspiAccessible* table =
                role == ATSPI_ROLE_FILE_CHOOSER || role == ATSPI_ROLE_DIALOG ? premiere_table(fenetre, 40) : NULL;
            g_object_unref(fenetre);
            if (!table) continue;
            AtspiTable* t = atspi_accessible_get_table_iface(table);
            const int lignes = atspi_table_get_n_rows(t, NULL);
            printf("%d %d\n", lignes, atspi_table_get_n_selected_rows(t, NULL));
            for (int ligne = 0; ligne < lignes; ++ligne) {
                AtspiAccessible* cellule = atspi_table_get_accessible_at(t, ligne, 0, NULL);
                gchar* nom = cellule ? nom_cellule(cellule) : NULL;
                printf("%s\n", nom ? nom : "");
                g_free(nom);
                if (cellule) g_object_unref(cellule);
            }
            return 0;
        }
        g_object_unref(application);
    }
    return 1;
}
