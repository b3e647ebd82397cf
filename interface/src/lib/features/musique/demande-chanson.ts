// The chat's song request "!rs": a viewer's YouTube address or words become an MP3 appended to the
// playlist. The handler answers at once and downloads in the background; one viewer may ask once a
// minute, and everybody once every 30 seconds.
import type { AuteurCommande, OptionsCommande } from '../chat';
import { echoSur } from '../chat';
import { invoke } from '../../base/hote';
import { ajouterPiste } from './store';
import { enregistrerCooldown, verifierCooldown } from '../../base/file-overlays';

export type { AuteurCommande, OptionsCommande };

export type EnregistrerCommande = (nom: string, options: OptionsCommande) => void;

interface MediaImporte {
  nom_unique: string;
  nom_original: string;
}

export const COMMANDE_RS = '!rs';
export const ALIAS_RS = ['!sr', '!songrequest', '!rsrequestsong', '!musiqueyoutube', '!yt'];
export const CLE_COOLDOWN_RS = 'commande:!rs';
export const COOLDOWN_VIEWER_MS = 60_000;
export const COOLDOWN_GLOBAL_MS = 30_000;

/** What the handler uses of the page; tests give a clock-driven queue and a fake download. */
export interface DependancesDemande {
  verifier: typeof verifierCooldown;
  enregistrer: typeof enregistrerCooldown;
  telecharger: (requete: string) => Promise<MediaImporte>;
  ajouter: typeof ajouterPiste;
}

const dependancesPage: DependancesDemande = {
  verifier: verifierCooldown,
  enregistrer: enregistrerCooldown,
  telecharger: (requete) => invoke('lecteur_musique_telecharger_youtube', { requete }),
  ajouter: ajouterPiste,
};

export function creerHandlerDemande(d: DependancesDemande = dependancesPage) {
  return (mots: string[], auteur: AuteurCommande): string => {
    const login = auteur.login || 'inconnu';
    console.log('[LecteurMusique] Handler !rs appelé, args =', mots, 'auteur =', auteur.login);
    if (mots.length === 0) return 'Usage : !rs <URL YouTube ou titre de vidéo>';
    const requete = mots.join(' ').trim();
    const viewer = auteur.userId || auteur.login || 'inconnu';
    const delais = { cooldownMs: COOLDOWN_VIEWER_MS, globalMs: COOLDOWN_GLOBAL_MS };
    const verification = d.verifier(CLE_COOLDOWN_RS, viewer, delais);
    if (!verification.ok) {
      const attente = Math.ceil(Math.max(verification.resteMs, verification.resteGlobalMs) / 1000);
      return `⏳ Cooldown : attends ${attente}s avant de redemander une musique.`;
    }
    d.enregistrer(CLE_COOLDOWN_RS, viewer, delais);
    console.log(`[LecteurMusique] !rs par ${login} : lancement téléchargement de "${requete}"`);
    // The request goes to the core as the viewer wrote it: the core decides what may be downloaded.
    d.telecharger(requete).then(
      (media) => {
        d.ajouter(media.nom_unique, 0, media.nom_original);
        console.log(`[LecteurMusique] !rs par ${login} : "${media.nom_original}" ajouté à la playlist`);
      },
      (erreur: unknown) => console.error(`[LecteurMusique] !rs par ${login} échoué :`, erreur),
    );
    return `🎵 Demande reçue ! Téléchargement de "${echoSur(requete)}" en cours...`;
  };
}

/** Registers "!rs" and its aliases in the chat's command registry. */
export function enregistrerDemandeChanson(enregistrerCommande: EnregistrerCommande, d?: DependancesDemande): void {
  enregistrerCommande(COMMANDE_RS, {
    description: 'Demande une musique YouTube (URL ou titre). Cooldown 60s/viewer, 30s global.',
    alias: ALIAS_RS,
    actif: true,
    requisRole: 'tout',
    handler: creerHandlerDemande(d),
  });
}
