// The mini player's preferences (dashboard only): the global volume and the A-B loops per file key.
import { get, writable } from 'svelte/store';
import type { BoucleAB } from './lecture';
import { ouvrirParametres } from '../../base/parametres-ui';

const CLE_VOLUME = 'mini-lecteur-volume';
const CLE_BOUCLES = 'mini-lecteur-boucles-ab';

export const volumeGlobal = writable(0);
export const bouclesAB = writable<Record<string, BoucleAB>>({});

const borner = (v: number) => Math.min(1, Math.max(0, v));

export async function chargerPreferencesMiniLecteur(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const volume = await fichier.get(CLE_VOLUME);
    if (typeof volume === 'number' && Number.isFinite(volume)) volumeGlobal.set(borner(volume));
    const boucles = await fichier.get(CLE_BOUCLES);
    if (boucles !== null && typeof boucles === 'object' && !Array.isArray(boucles)) bouclesAB.set(boucles as Record<string, BoucleAB>);
  } catch (erreur) {
    console.warn('[MiniLecteur] Chargement préférences échoué :', erreur);
  }
}

export async function definirVolumeGlobal(valeur: number): Promise<void> {
  const volume = borner(valeur);
  volumeGlobal.set(volume);
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_VOLUME, volume);
    await fichier.save();
  } catch (erreur) {
    console.warn('[MiniLecteur] Sauvegarde volume échouée :', erreur);
  }
}

async function ecrireBoucles(changer: (stockees: Record<string, unknown>) => void, message: string): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const lu = await fichier.get(CLE_BOUCLES);
    const stockees = lu !== null && typeof lu === 'object' && !Array.isArray(lu) ? { ...(lu as Record<string, unknown>) } : {};
    changer(stockees);
    await fichier.set(CLE_BOUCLES, stockees);
    await fichier.save();
  } catch (erreur) {
    console.warn(message, erreur);
  }
}

export async function enregistrerBoucleAB(cle: string, boucle: BoucleAB): Promise<void> {
  if (!cle) return;
  bouclesAB.update((b) => ({ ...b, [cle]: boucle }));
  await ecrireBoucles((s) => (s[cle] = boucle), '[MiniLecteur] Sauvegarde boucle A-B échouée :');
}

export async function supprimerBoucleAB(cle: string): Promise<void> {
  if (!cle) return;
  bouclesAB.update((b) => {
    const { [cle]: _retiree, ...reste } = b;
    return reste;
  });
  await ecrireBoucles((s) => delete s[cle], '[MiniLecteur] Suppression boucle A-B échouée :');
}

export function boucleStockee(cle: string): BoucleAB | undefined {
  return get(bouclesAB)[cle];
}
