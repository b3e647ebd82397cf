import { get } from 'svelte/store';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import { bouclesAB, chargerPreferencesMiniLecteur, definirVolumeGlobal, enregistrerBoucleAB, supprimerBoucleAB, volumeGlobal } from './mini-lecteur';

let magasin: ReturnType<typeof magasinMemoire>;
beforeEach(() => {
  magasin = magasinMemoire({ 'mini-lecteur-volume': 3, 'mini-lecteur-boucles-ab': { 'a.mp4': { debut: 1, fin: 2 } } });
  new PontMemoire(magasin.reponses).installer();
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
});

it('loads the clamped volume and the loops, and writes each change to the settings file', async () => {
  await chargerPreferencesMiniLecteur();
  expect([get(volumeGlobal), get(bouclesAB)]).toEqual([1, { 'a.mp4': { debut: 1, fin: 2 } }]);
  await definirVolumeGlobal(-0.5);
  expect([get(volumeGlobal), magasin.enregistre.get('mini-lecteur-volume')]).toEqual([0, 0]);
  await enregistrerBoucleAB('b.webm', { debut: 12.5, fin: 20 });
  await enregistrerBoucleAB('', { debut: 0, fin: 1 });
  await supprimerBoucleAB('a.mp4');
  expect(magasin.enregistre.get('mini-lecteur-boucles-ab')).toEqual({ 'b.webm': { debut: 12.5, fin: 20 } });
  expect(get(bouclesAB)).toEqual({ 'b.webm': { debut: 12.5, fin: 20 } });
});

it('keeps the value in memory and logs when the file cannot be written', async () => {
  const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
  new PontMemoire({ ...magasin.reponses, 'plugin:store|save': new Error('disque plein') }).installer();
  await definirVolumeGlobal(0.3);
  expect(get(volumeGlobal)).toBe(0.3);
  expect(avertir).toHaveBeenCalledWith('[MiniLecteur] Sauvegarde volume échouée :', 'disque plein');
});
