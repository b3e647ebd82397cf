// The presentation's clip player: it follows the clip the dashboard says is playing, and resolves the
// clip's video address (asked of Twitch by this page) only when that clip changes. The dashboard resends
// the whole presentation at every overlays push (every second during a countdown): re-resolving each
// time would restart the video every second.
import { definirParametresGql, fetchClipMp4Url, type ParametresGql } from '../../features/twitch/clips-gql';
import { clipChange, slugClip, type ClipPresente } from '../../modeles/overlays-communaute';

/** A clip slug to its video file address, or null when it cannot be resolved. */
export type ResolveurClip = (slug: string) => Promise<string | null>;

/**
 * The clip-address endpoint and client identifier are the streamer's settings, which only the dashboard
 * reads: it sends them with a presentation whose clip plays, and this page asks Twitch with them.
 */
export function appliquerResolutionClip(valeur: unknown): void {
  if (valeur === null || typeof valeur !== 'object') return;
  const { adresse, clientId } = valeur as Partial<Record<keyof ParametresGql, unknown>>;
  if (typeof adresse === 'string' && adresse) definirParametresGql({ adresse });
  if (typeof clientId === 'string') definirParametresGql({ clientId });
}

export interface EtatLecteurClip {
  titre: string;
  url: string | null;
}

export function creerLecteurClip(publier: (etat: EtatLecteurClip) => void, resoudre: ResolveurClip = (s) => fetchClipMp4Url(s)) {
  let courant: ClipPresente | null = null;
  let demande = 0;
  return {
    suivre(clip: ClipPresente | null | undefined): void {
      if (!clip) {
        courant = null;
        demande++;
        publier({ titre: '', url: null });
        return;
      }
      if (!clipChange(courant, clip)) return;
      courant = clip;
      const slug = slugClip(clip);
      if (!slug) return;
      const ceci = ++demande;
      const titre = typeof clip.title === 'string' ? clip.title : '';
      publier({ titre, url: null });
      resoudre(slug)
        .catch(() => null)
        .then((url) => {
          if (ceci === demande && url) publier({ titre, url });
        });
    },
    /** Closed by the viewer's side: the same clip sent again does not reopen it. */
    fermer(): void {
      demande++;
      publier({ titre: '', url: null });
    },
  };
}
