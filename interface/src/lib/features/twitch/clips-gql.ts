// A Twitch clip's playable MP4 address, asked of Twitch's GraphQL endpoint. The request carries no
// token of the streamer; the answer's address is signed, so it is never logged whole and never kept.

export interface ParametresGql {
  /** The endpoint, https only. */
  adresse: string;
  /** The web client identifier the endpoint expects; no request is sent while it is empty. */
  clientId: string;
}

export const parametresGql: ParametresGql = { adresse: 'https://gql.twitch.tv/gql', clientId: '' };

export function definirParametresGql(p: Partial<ParametresGql>): void {
  Object.assign(parametresGql, p);
}

export interface ReponseHttp {
  ok: boolean;
  status: number;
  statusText: string;
  json(): Promise<unknown>;
}

/** Sends one POST; tests give a fake. */
export type EnvoiGql = (adresse: string, entetes: Record<string, string>, corps: string) => Promise<ReponseHttp>;

export const envoiParFetch: EnvoiGql = (adresse, entetes, corps) =>
  fetch(adresse, { method: 'POST', headers: entetes, body: corps, credentials: 'omit' });

const HASH_PERSISTE = '57f28f9390eeb61b7ef669bc911c08b7dbd813d5275395f0002fc8f86619ad26';
const REQUETE_INLINE = `query VideoAccessToken_Clip($slug: ID!) {
  clip(slug: $slug) {
    id slug title durationSeconds url
    videoQualities { quality frameRate sourceURL }
    playbackAccessToken(params: {platform: "web", playerBackend: "mediaplayer", playerType: "site"}) { signature value }
    thumbnailURL
  }
}`;

/** An address for the log: its query (the signature and token) left out. */
export function sansRequete(adresse: string): string {
  const i = adresse.search(/[?#]/);
  return i < 0 ? adresse : `${adresse.slice(0, i)}?…`;
}

function httpsValide(adresse: unknown): URL | null {
  if (typeof adresse !== 'string') return null;
  try {
    const url = new URL(adresse);
    return url.protocol === 'https:' ? url : null;
  } catch {
    return null;
  }
}

interface Qualite {
  quality?: string;
  sourceURL?: string;
}

export async function requeteGql(slug: string, inline: boolean, envoyer: EnvoiGql = envoiParFetch): Promise<string | null> {
  const mode = inline ? 'inline' : 'persisted';
  const operation: Record<string, unknown> = { operationName: 'VideoAccessToken_Clip', variables: { slug } };
  if (inline) operation.query = REQUETE_INLINE;
  else operation.extensions = { persistedQuery: { version: 1, sha256Hash: HASH_PERSISTE } };
  if (!httpsValide(parametresGql.adresse) || !parametresGql.clientId) {
    console.warn(`[ClipsTwitch] requeteGql — point d'accès ou Client-Id non configuré (${mode})`);
    return null;
  }
  let reponse: ReponseHttp;
  try {
    reponse = await envoyer(parametresGql.adresse, { 'Client-Id': parametresGql.clientId, 'Content-Type': 'application/json' }, JSON.stringify([operation]));
  } catch (erreur) {
    console.warn(`[ClipsTwitch] requeteGql — fetch échoué (${mode}):`, erreur);
    return null;
  }
  if (!reponse.ok) {
    console.warn(`[ClipsTwitch] requeteGql — HTTP ${reponse.status} ${reponse.statusText} (${mode})`);
    return null;
  }
  const corps = (await reponse.json()) as Array<{ errors?: unknown[]; data?: { clip?: Record<string, unknown> | null } }>;
  const premier = Array.isArray(corps) ? corps[0] : undefined;
  if (Array.isArray(premier?.errors) && premier.errors.length > 0) {
    console.warn(`[ClipsTwitch] requeteGql — erreurs GQL (${mode}):`, JSON.stringify(premier.errors));
  }
  const clip = premier?.data?.clip;
  if (!clip) {
    console.warn(`[ClipsTwitch] requeteGql — clip null dans la réponse (${mode}) pour slug: ${slug}`);
    return null;
  }
  const qualites = clip.videoQualities as Qualite[] | undefined;
  if (!Array.isArray(qualites) || qualites.length === 0) {
    console.warn(`[ClipsTwitch] requeteGql — aucune qualité vidéo pour slug: ${slug}`);
    return null;
  }
  const jeton = clip.playbackAccessToken as { signature?: string; value?: string } | undefined;
  if (!jeton) {
    console.warn(`[ClipsTwitch] requeteGql — pas de playbackAccessToken pour slug: ${slug}`);
    return null;
  }
  const choisie = qualites.find((q) => q.quality === '1080') ?? qualites.find((q) => q.quality === '720') ?? qualites[0]!;
  // Only an https address is played: the answer comes from the network.
  const source = httpsValide(choisie.sourceURL);
  if (!source) {
    console.warn(`[ClipsTwitch] requeteGql — pas de sourceURL pour la qualité ${choisie.quality} (slug: ${slug})`);
    return null;
  }
  source.searchParams.set('sig', String(jeton.signature ?? ''));
  source.searchParams.set('token', String(jeton.value ?? ''));
  return source.href;
}

export async function fetchClipMp4Url(slug: string, envoyer: EnvoiGql = envoiParFetch): Promise<string | null> {
  if (!slug) return null;
  try {
    console.log(`[ClipsTwitch] fetchClipMp4Url — résolution du slug: ${slug}`);
    const persiste = await requeteGql(slug, false, envoyer);
    if (persiste) {
      console.log(`[ClipsTwitch] fetchClipMp4Url — URL résolue (persisted): ${sansRequete(persiste)}`);
      return persiste;
    }
    console.log('[ClipsTwitch] fetchClipMp4Url — persisted query a échoué, retry inline...');
    const inline = await requeteGql(slug, true, envoyer);
    if (inline) console.log(`[ClipsTwitch] fetchClipMp4Url — URL résolue (inline): ${sansRequete(inline)}`);
    else console.warn(`[ClipsTwitch] fetchClipMp4Url — échec total pour le slug: ${slug}`);
    return inline;
  } catch (erreur) {
    console.warn('[ClipsTwitch] fetchClipMp4Url erreur :', erreur instanceof Error ? erreur.message : erreur);
    return null;
  }
}
