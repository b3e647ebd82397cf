// Welcome clips: a short video from a viewer's channel that plays on stream, with a greeting, at their
// first message; the settings, the per-viewer assignments and the firing through the overlay queue.
import { get, writable } from 'svelte/store';
import { soumettreOverlay, type ResultatSoumission } from '../../base/file-overlays';
import { invoke, type ClipTwitch } from '../../base/hote';
import { clipConfig, evenementCourant } from '../diffusion';
import { enregistrerParametre, lireParametre } from '../../base/parametres-ui';
import { appelHelixAvecRefresh, definirParametresGql, fetchClipMp4Url } from '../twitch';

export type PositionClip = {
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
};

export type ConfigClipBienvenue = {
  version: number;
  actif: boolean;
  videoFond: string | null;
  texteTemplate: string;
  duree: number;
  sonActive: boolean;
  declencheurFollower: boolean;
  declencheurSub: boolean;
  declencheurRaid: boolean;
  declencheurPremierMessage: boolean;
  couleurTexte: string;
  tailleTexte: number;
  dureeMode: 'global' | 'individuel';
  bandeauPremierMessageActif: boolean;
  cooldownParViewer: number;
  position: PositionClip;
};

export interface ClipNormalise {
  url: string;
  type: 'twitch';
  duree: number;
  titre: string;
  thumbnail: string | null;
  videoUrl: string | null;
}

export interface ConfigClipViewer {
  actif: boolean;
  clip: ClipNormalise | null;
  display_name?: string;
  message?: string;
  effet?: string;
  couleurBio?: string | null;
  dureeBio?: number;
  dateModification?: string;
}

export const CLE_CONFIG_CLIP = 'clip-bienvenue-config';
export const CLE_CLIPS_VIEWERS = 'clip-bienvenue-viewers';
export const POSITION_DEFAUT: PositionClip = { x: 25, y: 25, largeur: 50, hauteur: 50 };

export const configClipDefaut = (): ConfigClipBienvenue => ({
  version: 2,
  actif: true,
  videoFond: null,
  texteTemplate: 'Bienvenue {pseudo} !',
  duree: 10,
  sonActive: true,
  declencheurFollower: true,
  declencheurSub: true,
  declencheurRaid: true,
  declencheurPremierMessage: true,
  couleurTexte: '#84cc16',
  tailleTexte: 48,
  dureeMode: 'global',
  bandeauPremierMessageActif: true,
  cooldownParViewer: 300,
  position: { ...POSITION_DEFAUT },
});

export const PLATEFORMES_CLIP = [
  { id: 'twitch', nom: 'Twitch', implante: true },
  { id: 'kick', nom: 'Kick', implante: false },
  { id: 'youtube', nom: 'YouTube', implante: false },
  { id: 'tiktok', nom: 'TikTok', implante: false },
] as const;

export const clipsViewers = writable<Record<string, Record<string, ConfigClipViewer>>>({});
export const skeletonVisible = writable(false);
export { clipConfig, evenementCourant };

/** The settings in force: the defaults until the file is read. */
export function configClip(): ConfigClipBienvenue {
  return { ...configClipDefaut(), ...(get(clipConfig) as Partial<ConfigClipBienvenue> | null) };
}

let horloge: () => number = () => Date.now();
export function definirHorlogeClips(f: () => number): void {
  horloge = f;
}

const DRAPEAUX = ['declencheurFollower', 'declencheurSub', 'declencheurRaid', 'declencheurPremierMessage', 'bandeauPremierMessageActif'] as const;

/** The stored settings as they load: defaults, then the stored fields, then the migrations. */
export function migrerConfigClip(stocke: Record<string, unknown>): ConfigClipBienvenue {
  const c = { ...configClipDefaut(), ...stocke } as ConfigClipBienvenue & { cooldownGlobal?: unknown };
  c.position = { ...POSITION_DEFAUT, ...((stocke.position as Partial<PositionClip> | undefined) ?? {}) };
  const ancienne = typeof stocke.version !== 'number' || stocke.version < 2;
  // Clips were all played with sound before the setting existed; a later "muted" is the streamer's choice.
  if (ancienne && stocke.sonActive === false) {
    c.sonActive = true;
    console.log('[ClipBienvenue] Migration sonActive false → true');
  }
  if (stocke.cooldownParViewer === undefined) {
    c.cooldownParViewer = 300;
    console.log('[ClipBienvenue] Migration cooldownParViewer ajouté (300s)');
  }
  if ('cooldownGlobal' in c) {
    delete c.cooldownGlobal;
    console.log("[ClipBienvenue] Migration : champ cooldownGlobal supprimé (inutilisé — la file gère l'exclusivité)");
  }
  for (const d of DRAPEAUX) {
    if (stocke[d] === undefined) {
      c[d] = true;
      console.log(`[ClipBienvenue] Migration ${d} → true`);
    }
  }
  if (ancienne) {
    for (const d of DRAPEAUX) c[d] = true;
    c.version = 2;
    console.log('[ClipBienvenue] Migration v1 → v2 : tous les déclencheurs activés par défaut');
  }
  return c;
}

async function sauverConfig(): Promise<void> {
  try {
    await enregistrerParametre(CLE_CONFIG_CLIP, configClip());
  } catch (erreur) {
    console.warn('[ClipBienvenue] Persistance config échouée :', erreur);
  }
}

async function sauverViewers(): Promise<void> {
  try {
    await enregistrerParametre(CLE_CLIPS_VIEWERS, get(clipsViewers));
  } catch (erreur) {
    console.warn('[ClipBienvenue] Persistance viewers échouée :', erreur);
  }
}

// The clip-address endpoint and the web client identifier it expects are the streamer's to set in
// qiv-config.dat; none is shipped, and without one no clip address is asked for.
export const CLE_GQL_ADRESSE = 'clips-gql-adresse';
export const CLE_GQL_CLIENT_ID = 'clips-gql-client-id';

export async function chargerConfigClip(): Promise<void> {
  try {
    const [adresse, clientId] = await Promise.all([lireParametre(CLE_GQL_ADRESSE), lireParametre(CLE_GQL_CLIENT_ID)]);
    if (typeof adresse === 'string' && adresse) definirParametresGql({ adresse });
    if (typeof clientId === 'string') definirParametresGql({ clientId: clientId.trim() });
    const stocke = await lireParametre(CLE_CONFIG_CLIP);
    clipConfig.set(stocke && typeof stocke === 'object' && !Array.isArray(stocke) ? migrerConfigClip(stocke as Record<string, unknown>) : configClipDefaut());
    console.log('[ClipBienvenue] Config chargée depuis qiv-config.dat');
    const viewers = await lireParametre(CLE_CLIPS_VIEWERS);
    if (viewers && typeof viewers === 'object' && !Array.isArray(viewers)) {
      clipsViewers.set(viewers as Record<string, Record<string, ConfigClipViewer>>);
      console.log('[ClipBienvenue] Configs viewers chargées');
      for (const plateforme of Object.keys(viewers)) await nettoyerConfigsSansClip(plateforme);
    }
  } catch (erreur) {
    console.warn('[ClipBienvenue] Chargement config échoué :', erreur);
    if (get(clipConfig) === null) clipConfig.set(configClipDefaut());
  }
}

export async function mettreAJourConfigClip(partiel: Partial<ConfigClipBienvenue>): Promise<void> {
  clipConfig.set({ ...configClip(), ...partiel });
  await sauverConfig();
}

let minuteriePosition: ReturnType<typeof setTimeout> | null = null;
export function mettreAJourPositionClip(partiel: Partial<PositionClip>): void {
  const c = configClip();
  clipConfig.set({ ...c, position: { ...c.position, ...partiel } });
  if (minuteriePosition !== null) clearTimeout(minuteriePosition);
  minuteriePosition = setTimeout(() => {
    minuteriePosition = null;
    void sauverConfig();
  }, 300);
}

export function chargerConfigViewer(plateforme: string, userId: string): ConfigClipViewer | null {
  return get(clipsViewers)[plateforme]?.[userId] ?? null;
}

export async function mettreAJourConfigViewer(plateforme: string, userId: string, partiel: Partial<ConfigClipViewer>): Promise<void> {
  clipsViewers.update((tout) => {
    const ancien = tout[plateforme]?.[userId] ?? { actif: true, clip: null };
    const nouveau = { ...ancien, ...partiel, dateModification: new Date(horloge()).toISOString() };
    return { ...tout, [plateforme]: { ...tout[plateforme], [userId]: nouveau } };
  });
  await sauverViewers();
}

export async function supprimerConfigViewer(plateforme: string, userId: string): Promise<void> {
  clipsViewers.update((tout) => {
    const suite = { ...tout[plateforme] };
    delete suite[userId];
    return { ...tout, [plateforme]: suite };
  });
  await sauverViewers();
}

export async function supprimerToutesConfigs(plateforme: string): Promise<void> {
  clipsViewers.update((tout) => ({ ...tout, [plateforme]: {} }));
  await sauverViewers();
}

export function listerConfigsPlateforme(plateforme: string): Record<string, ConfigClipViewer> {
  return get(clipsViewers)[plateforme] ?? {};
}

export function compterConfigsActives(plateforme: string): number {
  return Object.values(listerConfigsPlateforme(plateforme)).filter((c) => c.actif && c.clip).length;
}

export async function nettoyerConfigsSansClip(plateforme: string): Promise<number> {
  const avant = listerConfigsPlateforme(plateforme);
  const gardes = Object.fromEntries(Object.entries(avant).filter(([, c]) => c?.clip));
  const retires = Object.keys(avant).length - Object.keys(gardes).length;
  if (retires > 0) {
    clipsViewers.update((tout) => ({ ...tout, [plateforme]: gardes }));
    await sauverViewers();
    console.log(`[ClipBienvenue] Nettoyage : ${retires} config(s) sans clip supprimée(s) pour ${plateforme}`);
  }
  return retires;
}

const APERCU_MP4 = /-preview-\d+x\d+\.jpg$/;

/** A clip of Helix's list as a welcome clip keeps it: at most a minute long (10 s when Helix gives no
 * length), "Clip" when it has no title, and played from the address given, else from the one its thumbnail
 * names. */
export function normaliserClipTwitch(clip: ClipTwitch, videoUrl: string | null): ClipNormalise {
  const secondes = Number.isFinite(clip.duration) && clip.duration > 0 ? clip.duration : 10;
  const apercu = APERCU_MP4.test(clip.thumbnail_url) ? clip.thumbnail_url.replace(APERCU_MP4, '.mp4') : null;
  return {
    url: clip.id,
    type: 'twitch',
    duree: Math.min(60000, Math.round(secondes * 1000)),
    titre: clip.title || 'Clip',
    thumbnail: clip.thumbnail_url || null,
    videoUrl: videoUrl ?? apercu,
  };
}

// Resolved clip addresses carry a signature that expires: kept in memory for a few minutes only.
export const DUREE_CACHE_MP4_MS = 5 * 60 * 1000;
const cacheMp4 = new Map<string, { url: string; expire: number }>();

/** The playable address of a clip slug, from the memory while it is fresh, else asked again. */
export async function adresseClip(slug: string, resoudre: (s: string) => Promise<string | null> = fetchClipMp4Url): Promise<string | null> {
  const garde = cacheMp4.get(slug);
  if (garde && garde.expire > horloge()) return garde.url;
  cacheMp4.delete(slug);
  const url = await resoudre(slug);
  if (url) cacheMp4.set(slug, { url, expire: horloge() + DUREE_CACHE_MP4_MS });
  return url;
}

let minuterieClip: ReturnType<typeof setTimeout> | null = null;
/** Why the queue refused the last clip ("cooldown", "file_pleine"), for the card's notice. */
export let derniereRaisonRefus: 'cooldown' | 'file_pleine' | null = null;

export function declencherClip(
  type: string,
  pseudo: string,
  options: { userId?: string | null; plateforme?: string; clip?: ClipNormalise | null; videoUrl?: string | null } = {},
): boolean {
  const c = configClip();
  derniereRaisonRefus = null;
  const drapeaux: Record<string, boolean> = {
    follower: c.declencheurFollower,
    sub: c.declencheurSub,
    raid: c.declencheurRaid,
    'premier-message': c.declencheurPremierMessage,
  };
  if (!c.actif || drapeaux[type] === false) return false;
  let secondes = c.duree || 10;
  if (c.dureeMode === 'individuel' && options.clip?.duree) secondes = Math.round(options.clip.duree / 1000);
  const dureeMs = secondes * 1000;
  const resultat: ResultatSoumission = soumettreOverlay({
    type: 'clip',
    cle: `clip:${type}`,
    userId: options.userId || pseudo || 'inconnu',
    cooldownMs: (c.cooldownParViewer || 0) * 1000,
    globalMs: 0,
    dureeMs,
    bypassCooldown: type === 'manuel',
    executer: () => {
      evenementCourant.set({
        type,
        pseudo,
        userId: options.userId ?? null,
        plateforme: options.plateforme ?? 'twitch',
        timestamp: horloge(),
        clip: options.clip ?? null,
        videoUrl: options.videoUrl ?? null,
      });
      console.log(`[ClipBienvenue] Clip déclenché : ${type} → ${pseudo}`);
      if (minuterieClip !== null) clearTimeout(minuterieClip);
      minuterieClip = setTimeout(() => {
        minuterieClip = null;
        evenementCourant.set(null);
      }, dureeMs);
    },
  });
  if (resultat.ok) return true;
  derniereRaisonRefus = resultat.raison;
  if (resultat.raison === 'cooldown') {
    console.log(`[ClipBienvenue] ${type} → ${pseudo} refusé : cooldown viewer (${Math.ceil(Math.max(resultat.resteMs, resultat.resteGlobalMs) / 1000)}s)`);
  } else {
    console.log(`[ClipBienvenue] ${type} → ${pseudo} refusé : file d'overlays pleine`);
  }
  return false;
}

export async function declencherClipPremierMessage(
  { userId, displayName, plateforme }: { userId?: string; displayName: string; plateforme?: string },
  resoudre: (slug: string) => Promise<string | null> = fetchClipMp4Url,
): Promise<boolean> {
  const c = configClip();
  if (!c.actif || !c.declencheurPremierMessage) {
    console.log(`[ClipBienvenue] declencherClipPremierMessage — refusé : actif=${c.actif}, declencheurPremierMessage=${c.declencheurPremierMessage}`);
    return false;
  }
  const p = plateforme || 'twitch';
  if (!userId) {
    console.log('[ClipBienvenue] declencherClipPremierMessage — pas de userId');
    return false;
  }
  const assignation = chargerConfigViewer(p, userId);
  console.log(
    `[ClipBienvenue] declencherClipPremierMessage — viewer ${displayName} (${p}/${userId}), configViewer=${assignation ? 'trouvée' : 'aucune'}, videoFond=${c.videoFond ?? 'aucun'}`,
  );
  if (!assignation?.actif || !assignation.clip) {
    console.log(`[ClipBienvenue] declencherClipPremierMessage — pas de clip pour ${displayName}`);
    return false;
  }
  const clip = assignation.clip;
  let videoUrl = clip.videoUrl;
  if (!videoUrl && clip.type === 'twitch' && clip.url) {
    console.log(`[ClipBienvenue] Résolution URL MP4 pour clip ${clip.url}...`);
    videoUrl = await adresseClip(clip.url, resoudre);
  }
  return declencherClip('premier-message', displayName, { userId, plateforme: p, clip, videoUrl: videoUrl ?? null });
}

export function arreterClip(): void {
  if (minuterieClip !== null) clearTimeout(minuterieClip);
  minuterieClip = null;
  evenementCourant.set(null);
}

/** The frame moved (or resized) by a pointer movement in screen pixels, kept on the canvas. */
export function deplacerPosition(p: PositionClip, dx: number, dy: number, echelle: number, mode: 'deplacer' | 'redimensionner'): PositionClip {
  const e = echelle > 0 ? echelle : 1;
  const px = (dx / e / 1920) * 100;
  const py = (dy / e / 1080) * 100;
  const borne = (v: number, min: number, max: number) => Math.min(Math.max(v, min), Math.max(min, max));
  if (mode === 'deplacer') return { ...p, x: borne(p.x + px, 0, 100 - p.largeur), y: borne(p.y + py, 0, 100 - p.hauteur) };
  return { ...p, largeur: borne(p.largeur + px, 10, 100 - p.x), hauteur: borne(p.hauteur + py, 10, 100 - p.y) };
}

/** A channel's clips, asked of Helix with the streamer's token (refreshed once when it expired). */
export async function clipsDeChaine(broadcasterId: string, first: number): Promise<ClipTwitch[]> {
  return appelHelixAvecRefresh((accessToken) => invoke('twitch_get_clips', { accessToken, broadcasterId, first }));
}

export interface ViewerAttribution {
  user_id: string;
  display_name?: string;
  user_name?: string;
  user_login?: string;
}

/**
 * Who an automatic assignment serves: the followers in order, the streamer first when they are not
 * among them (`streamer` is null when the stored account could not be read).
 */
export function viewersPourAttribution(
  followers: readonly { user_id: string; user_login: string; user_name: string }[],
  streamer: { broadcaster_id?: string; login?: string } | null,
): ViewerAttribution[] {
  const viewers: ViewerAttribution[] = followers.map((f) => ({ user_id: f.user_id, display_name: f.user_name, user_name: f.user_login }));
  const id = streamer?.broadcaster_id;
  if (id && !viewers.some((v) => v.user_id === id)) {
    viewers.unshift({ user_id: id, display_name: streamer?.login || 'Streamer', user_name: streamer?.login || 'streamer' });
  }
  return viewers;
}

/** Gives each viewer, in order, the first clip of their channel. */
export async function attribuerClipsAutomatiques(
  plateforme: string,
  viewers: readonly ViewerAttribution[],
  progression: (position: number, total: number, nom: string) => void = () => undefined,
  d: { clips: typeof clipsDeChaine; resoudre: (slug: string) => Promise<string | null>; attendre: (ms: number) => Promise<void> } = {
    clips: clipsDeChaine,
    resoudre: fetchClipMp4Url,
    attendre: (ms) => new Promise((r) => setTimeout(r, ms)),
  },
): Promise<{ succes: number; echecs: number; sansClip: number }> {
  const bilan = { succes: 0, echecs: 0, sansClip: 0 };
  for (const [i, v] of viewers.entries()) {
    const nom = v.display_name || v.user_name || v.user_login || v.user_id;
    try {
      const clips = await d.clips(v.user_id, 1);
      if (!clips?.length) {
        bilan.sansClip++;
        console.log(`[ClipBienvenue] ${nom} : aucun clip trouvé — ignoré`);
        progression(i + 1, viewers.length, nom);
        continue;
      }
      const clip = normaliserClipTwitch(clips[0], null);
      // Kept in memory only: a signed address expires, the slug is resolved again at each firing.
      if (!clip.videoUrl && clip.url) await adresseClip(clip.url, d.resoudre);
      await mettreAJourConfigViewer(plateforme, v.user_id, {
        actif: true,
        clip,
        display_name: nom,
        message: `Bienvenue ${nom} !`,
        effet: 'aucun',
        couleurBio: null,
        dureeBio: 5000,
      });
      bilan.succes++;
      console.log(`[ClipBienvenue] ${nom} : clip attribué → ${clip.titre || clip.url}`);
      progression(i + 1, viewers.length, nom);
      await d.attendre(100);
    } catch (erreur) {
      bilan.echecs++;
      console.error(`[ClipBienvenue] Erreur attribution pour ${nom}:`, erreur);
      progression(i + 1, viewers.length, nom);
    }
  }
  console.log(`[ClipBienvenue] Attribution terminée : ${bilan.succes} clip(s), ${bilan.sansClip} sans clip, ${bilan.echecs} échec(s)`);
  return bilan;
}
