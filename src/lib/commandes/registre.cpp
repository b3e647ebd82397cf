#include "lib/commandes/registre.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "lib/contrat/verification.hpp"
#include "lib/journal.hpp"

namespace {
constexpr std::string_view cible = "qiv_deck_2026_lib::lib::commandes";
}

std::string texte_commande_introuvable(std::string_view nom) {
    return fmt::format("commande `{}` introuvable", nom);
}

std::string texte_argument_manquant(std::string_view commande, std::string_view cle) {
    return fmt::format("commande `{}` : argument `{}` manquant", commande, cle);
}

std::string texte_argument_invalide(std::string_view commande, std::string_view cle, std::string_view detail) {
    return fmt::format("commande `{}` : argument `{}` invalide : {}", commande, cle, detail);
}

std::string texte_etat_absent(std::string_view commande, std::string_view role) {
    return fmt::format("commande `{}` : état `{}` non enregistré", commande, role);
}

Resultat<const Json*> Registre::valeur_argument(std::string_view commande, const contrat::ArgumentDeclare& argument,
                                                 const Arguments& arguments) {
    const Json* objet = std::get_if<Json>(&arguments);
    if (objet == nullptr || !objet->is_object()) {
        return echec(texte_argument_invalide(commande, argument.cle, "un objet JSON d'arguments est attendu"));
    }
    const auto it = objet->find(argument.cle);
    if (it == objet->end()) return nullptr;
    if (it->is_null() && argument.optionnel) return nullptr;
    return &*it;
}

namespace {

void repondre_exception(Repondeur& repondre, std::string_view nom, std::exception_ptr exception) {
    std::string raison = "exception inconnue";
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        raison = e.what();
    } catch (...) {
    }
    journal::erreur(cible, "[App] Erreur interne de la commande {} : {}", nom, raison);
    repondre(echec(fmt::format("Erreur interne de la commande {} : {}", nom, raison)));
}

// The one task coroutine of the dispatcher: the parameters are decoded on the runtime's worker, then the
// body runs while what it refers to is held.
asio::awaitable<Resultat<Json>> executer_tache(Registre::Inscription inscription, Arguments arguments,
                                               Environnement environnement) {
    auto pret = inscription.preparer(inscription, arguments, environnement);
    if (!pret) co_return echec(std::move(pret.error()));
    const std::shared_ptr<void> parametres = std::move(pret->parametres);
    co_return co_await std::move(pret->corps);
}

// What the page receives, checked against the body's declared shape when checks are on.
void verifier_si_active(std::string_view nom, const contrat::Forme* forme, const Resultat<Json>& resultat) {
    if (resultat && forme && contrat::verification_active()) contrat::verifier_reponse(nom, *forme, *resultat);
}

}  // namespace

void Registre::inscrire(Inscription inscription) {
    const auto place = std::ranges::lower_bound(inscriptions_, inscription.nom, {}, &Inscription::nom);
    if (place != inscriptions_.end() && place->nom == inscription.nom) {
        // A programming fault, found by the first test that registers the feature twice.
        std::fprintf(stderr, "Commande %.*s enregistrée deux fois\n", static_cast<int>(inscription.nom.size()),
                     inscription.nom.data());
        std::abort();
    }
    inscriptions_.insert(place, inscription);
}

const Registre::Inscription* Registre::trouver(std::string_view nom) const {
    const auto it = std::ranges::lower_bound(inscriptions_, nom, {}, &Inscription::nom);
    return it != inscriptions_.end() && it->nom == nom ? &*it : nullptr;
}

bool gestionnaire_invoke(const Registre& registre, const Environnement& environnement, Appel&& appel) {
    const Registre::Inscription* inscription = registre.trouver(appel.nom);
    if (inscription == nullptr) return false;
    if (inscription->preparer) {
        auto repondre = std::move(appel.repondre);
        asio::co_spawn(environnement.executeur, executer_tache(*inscription, std::move(appel.arguments), environnement),
                       [repondre = std::move(repondre), nom = inscription->nom, forme = inscription->reponse](
                           std::exception_ptr exception, Resultat<Json> resultat) mutable {
                           if (exception) {
                               repondre_exception(repondre, nom, exception);
                               return;
                           }
                           verifier_si_active(nom, forme, resultat);
                           repondre(std::move(resultat));
                       });
        return true;
    }
    try {
        auto resultat = inscription->executer(*inscription, appel.arguments, environnement);
        verifier_si_active(inscription->nom, inscription->reponse, resultat);
        appel.repondre(std::move(resultat));
    } catch (...) {
        repondre_exception(appel.repondre, inscription->nom, std::current_exception());
    }
    return true;
}
