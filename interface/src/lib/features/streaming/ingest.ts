// What the streaming card writes into OBS: Twitch's ingest servers, the stream languages, and the stream
// service settings built from the form.

export interface ServeurIngest {
  valeur: string;
  libelle: string;
}

const HOTE_PRINCIPAL = 'live.twitch.tv';

export const SERVEURS_INGEST: readonly ServeurIngest[] = [
  { valeur: 'auto', libelle: 'Automatique (recommandé)' },
  { valeur: `rtmp://${HOTE_PRINCIPAL}/app/`, libelle: `Twitch — Principal (${HOTE_PRINCIPAL})` },
  { valeur: 'rtmp://ingest.global-contribute.live-video.net/app/', libelle: 'Twitch — Contribute' },
];

export const LANGUES_STREAM: readonly { code: string; libelle: string }[] = [
  { code: 'fr', libelle: 'Français' },
  { code: 'en', libelle: 'English' },
  { code: 'es', libelle: 'Español' },
  { code: 'de', libelle: 'Deutsch' },
  { code: 'pt', libelle: 'Português' },
  { code: 'it', libelle: 'Italiano' },
  { code: 'ja', libelle: '日本語' },
  { code: 'ko', libelle: '한국어' },
  { code: 'ru', libelle: 'Русский' },
  { code: 'ar', libelle: 'العربية' },
  { code: 'zh', libelle: '中文' },
];

/** OBS's own service for Twitch: its list of services, with "auto" choosing the nearest ingest. OBS has
 * no service type named "twitch" (it refuses it), so the settings name the service instead. */
export const TYPE_SERVICE_TWITCH = 'rtmp_common';

export function parametresService(cle: string, serveur: string, nomChaine: string): Record<string, unknown> {
  const parametres: Record<string, unknown> = { service: 'Twitch', key: cle, server: serveur };
  if (nomChaine.trim() !== '') parametres.bwtest = false;
  return parametres;
}

const HOTE_BOXART = 'https://static-cdn.jtvnw.net';

/** The category chip's image: Twitch's static box art of the category. */
export const boxArtCategorie = (id: string) => `${HOTE_BOXART}/ttv-boxart/${encodeURIComponent(id)}-144x192.jpg`;

/** A search result's image at 52×72. */
export const boxArtResultat = (adresse: string) => adresse.replace('{width}', '52').replace('{height}', '72');
