// Scene transitions: the settings (saved under "transitions" 400 ms after a change, once loaded, by
// the dashboard only), their read-only views, and the trigger that stores the signal of the transition
// being played until its length is over.
import { derived, get, writable } from 'svelte/store';
import {
  configParDefaut,
  effetDe,
  paletteDe,
  type ConfigTransitions,
  type SignalTransition,
} from '../../modeles/transitions/catalogue';
import { creerDebounce } from '../../base/utilitaires/debounce';
import { ouvrirParametres } from '../../base/parametres-ui';

export const CLE_TRANSITIONS = 'transitions';
export const DUREE_COUPE_MIN = 100;
export const DUREE_COUPE_MAX = 30000;

export const transitionsConfig = writable<ConfigTransitions>(configParDefaut());
export const effetActif = derived(transitionsConfig, (c) => effetDe(c.effetId));
export const paletteActive = derived(transitionsConfig, (c) => paletteDe(c.paletteId));
export const transitionsActivees = derived(transitionsConfig, (c) => c.active);
export const videoTransition = derived(transitionsConfig, (c) => c.videoNom);
export const dureeCoupeVideo = derived(transitionsConfig, (c) => c.videoDureeCoupe);
export const scanlinesTransitions = derived(transitionsConfig, (c) => c.scanlinesActives);

/** The transition being played in the dashboard (sent with the snapshot), or null. */
export const transitionEnCours = writable<SignalTransition | null>(null);

const changer = (champs: Partial<ConfigTransitions>) => transitionsConfig.update((c) => ({ ...c, ...champs }));

export const definirEffet = (id: string) => changer({ effetId: id });
export const definirPalette = (id: string) => changer({ paletteId: id });
export const basculerTransitions = (active: boolean) => changer({ active });
export const definirVideoTransition = (nom: string | null) => changer({ videoNom: nom });
export const definirScanlinesTransitions = (actives: boolean) => changer({ scanlinesActives: actives });

/** A cut length in ms, rounded and kept within 100..30000. */
export function dureeCoupeBornee(ms: number): number {
  return Math.min(DUREE_COUPE_MAX, Math.max(DUREE_COUPE_MIN, Math.round(ms)));
}
export function definirDureeCoupeVideo(ms: number): void {
  if (Number.isFinite(ms)) changer({ videoDureeCoupe: dureeCoupeBornee(ms) });
}

// ---------------------------------------------------------------------------------------------------
// Trigger.

function nouvelIdAnim(): string {
  let hasard = '';
  for (let i = 0; i < 4; i++) hasard += Math.floor(Math.random() * 36).toString(36);
  return Date.now().toString(36) + hasard;
}

/** The signal a transition with these settings makes (effect and palette looked up). */
export function signalPour(c: ConfigTransitions, effet: string | undefined, palette: string | undefined, maintenant: number, idAnim: string): SignalTransition {
  const e = effetDe(effet ?? c.effetId);
  const video = c.videoNom || null;
  return {
    effetId: e.id,
    paletteId: paletteDe(palette ?? c.paletteId).id,
    idAnim,
    timestamp: maintenant,
    dureeMs: video ? c.videoDureeCoupe : e.dureeMs,
    dureeEffetMs: e.dureeMs,
    videoNom: video,
    videoDureeCoupe: video ? c.videoDureeCoupe : null,
    scanlinesActives: c.scanlinesActives,
  };
}

/** Plays a transition with the current settings (or the given effect and palette); null when off. */
export function declencherTransition(effet?: string, palette?: string): SignalTransition | null {
  const config = get(transitionsConfig);
  if (!config.active) return null;
  const signal = signalPour(config, effet, palette, Date.now(), nouvelIdAnim());
  transitionEnCours.set(signal);
  console.log('[Transitions] Transition déclenchée :', {
    effetId: signal.effetId,
    paletteId: signal.paletteId,
    videoNom: signal.videoNom,
    dureeMs: signal.dureeMs,
  });
  setTimeout(() => {
    if (get(transitionEnCours)?.idAnim === signal.idAnim) transitionEnCours.set(null);
  }, signal.dureeMs + 100);
  return signal;
}

export const getTransitionEnCours = () => get(transitionEnCours);

// ---------------------------------------------------------------------------------------------------
// Loading and saving (dashboard only: the broadcast page never loads, so it never saves).

let charge = false;

const sauvegarde = creerDebounce(async (config: ConfigTransitions) => {
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_TRANSITIONS, config);
    await fichier.save();
  } catch (erreur) {
    console.warn('[Transitions] Sauvegarde config échouée :', erreur);
  }
}, 400);

transitionsConfig.subscribe((config) => {
  if (charge) sauvegarde.planifier(config);
});

/** What a stored record gives over the current settings: each field only when of the right kind. */
export function configDepuisStockage(courante: ConfigTransitions, stocke: unknown): ConfigTransitions {
  if (stocke === null || typeof stocke !== 'object' || Array.isArray(stocke)) return courante;
  const s = stocke as Record<string, unknown>;
  const texte = (v: unknown) => (typeof v === 'string' && v !== '' ? v : undefined);
  const booleen = (v: unknown) => (typeof v === 'boolean' ? v : undefined);
  const duree = typeof s.videoDureeCoupe === 'number' && Number.isFinite(s.videoDureeCoupe) ? dureeCoupeBornee(s.videoDureeCoupe) : undefined;
  return {
    effetId: texte(s.effetId) ?? courante.effetId,
    paletteId: texte(s.paletteId) ?? courante.paletteId,
    videoNom: texte(s.videoNom) ?? courante.videoNom,
    active: booleen(s.active) ?? courante.active,
    scanlinesActives: booleen(s.scanlinesActives) ?? courante.scanlinesActives,
    videoDureeCoupe: duree ?? courante.videoDureeCoupe,
  };
}

export async function chargerConfigTransitions(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const config = configDepuisStockage(get(transitionsConfig), await fichier.get(CLE_TRANSITIONS));
    transitionsConfig.set(config);
    console.log('[Transitions] Config chargée :', {
      effetId: config.effetId,
      videoNom: config.videoNom ?? '(défaut)',
      videoDureeCoupe: config.videoDureeCoupe,
    });
  } catch {
    // The defaults stay.
  } finally {
    charge = true;
  }
}
