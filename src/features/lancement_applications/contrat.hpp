#pragma once
// The application launcher and the window captures of launched applications.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <vector>

#include "features/lancement_applications/applications.hpp"
#include "features/lancement_applications/reponses.hpp"
#include "lib/contrat/commande.hpp"

namespace lancement_applications {

// The capture's source and its rectangle, as the page gives it.
using Source = contrat::Texte<"nomSource">;
using X = contrat::Argument<"x", double>;
using Y = contrat::Argument<"y", double>;
using Largeur = contrat::Argument<"largeur", double>;
using Hauteur = contrat::Argument<"hauteur", double>;

using Commandes = contrat::Commandes<
    contrat::Commande<"lister_applications_windows", std::vector<ApplicationWindows>>,
    contrat::Commande<"lancer_application", bool, contrat::Texte<"cheminOuExe">>,
    contrat::Commande<"creer_capture_pour_widget", CaptureCreee, Source, contrat::Texte<"typeCapture">, X, Y,
                      Largeur, Hauteur>,
    contrat::Commande<"mettre_a_jour_capture_widget", bool, Source, X, Y, Largeur, Hauteur>,
    contrat::Commande<"supprimer_capture_widget", bool, Source>>;

}  // namespace lancement_applications
