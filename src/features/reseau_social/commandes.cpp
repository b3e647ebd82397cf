#include "features/reseau_social/commandes.hpp"

#include "features/reseau_social/amis.hpp"
#include "features/reseau_social/compte.hpp"
#include "features/reseau_social/profil.hpp"
#include "features/reseau_social/salons.hpp"
#include "lib/commandes/registre.hpp"

namespace reseau_social {

void enregistrer_commandes(Registre& registre) {
    registre.tache("qiv_inscrire", &qiv_inscrire);
    registre.tache("qiv_connecter", &qiv_connecter);
    registre.tache("qiv_deconnecter", &qiv_deconnecter);
    registre.tache("qiv_verifier_token", &qiv_verifier_token);

    registre.tache("qiv_profil", &qiv_profil);
    registre.tache("qiv_maj_profil", &qiv_maj_profil);
    registre.tache("qiv_upload_avatar", &qiv_upload_avatar);

    registre.tache("qiv_rechercher", &qiv_rechercher);
    registre.tache("qiv_lister_amis", &qiv_lister_amis);
    registre.tache("qiv_supprimer_ami", &qiv_supprimer_ami);
    registre.tache("qiv_lister_demandes", &qiv_lister_demandes);
    registre.tache("qiv_envoyer_demande", &qiv_envoyer_demande);
    registre.tache("qiv_accepter_demande", &qiv_accepter_demande);
    registre.tache("qiv_refuser_demande", &qiv_refuser_demande);
    registre.tache("qiv_annuler_demande", &qiv_annuler_demande);

    registre.tache("qiv_lister_en_ligne", &qiv_lister_en_ligne);
    registre.tache("qiv_presence", &qiv_presence);
    registre.tache("qiv_creer_salon", &qiv_creer_salon);
    registre.tache("qiv_salons_en_attente", &qiv_salons_en_attente);
    registre.tache("qiv_rejoindre_salon", &qiv_rejoindre_salon);
    registre.tache("qiv_fermer_salon", &qiv_fermer_salon);
    registre.tache("qiv_envoyer_ice", &qiv_envoyer_ice);
    registre.tache("qiv_recuperer_ice", &qiv_recuperer_ice);
}

}  // namespace reseau_social
