import { get } from 'svelte/store';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { langueStore } from '../../base/textes';
import { notifications } from '../../base/notifications';
import { obtenirInfoTouche, reinitialiserPad } from './store';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import { importerPourTouche } from './import';

let pont: PontMemoire;
let magasin: ReturnType<typeof magasinMemoire>;
beforeEach(() => {
  langueStore.set('fr');
  reinitialiserPad();
  magasin = magasinMemoire();
  pont = new PontMemoire({
    ...magasin.reponses,
    lecteur_musique_importer: { nom_unique: 'son1.mp3', nom_original: 'cri.mp3' },
    importer_media: 'img1.png',
  }).installer();
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
});

it.each([
  // [chosen file, command, type, stored name]
  ['/home/s/cri.mp3', 'lecteur_musique_importer', 'audio', 'son1.mp3'],
  ['/home/s/Fanfare.WAV', 'lecteur_musique_importer', 'audio', 'son1.mp3'],
  ['/home/s/photo.png', 'importer_media', 'image', 'img1.png'],
  ['/home/s/clip.webm', 'importer_media', 'video', 'img1.png'],
])('%s goes through %s and becomes a %s key', async (chemin, commande, type, url) => {
  pont.reponses['plugin:dialog|open'] = chemin;
  await importerPourTouche('Numpad4', 1);
  expect(pont.appels.find((a) => a.cmd === commande)?.args).toEqual({ cheminSource: chemin });
  expect(obtenirInfoTouche('Numpad4', 1)).toMatchObject({ actif: true, mediaType: type, mediaUrl: url });
  expect((magasin.enregistre.get('pad-numerique-config') as { touches: Record<string, unknown> }).touches.Numpad4_1).toMatchObject({ mediaUrl: url });
  expect(get(notifications).at(-1)).toMatchObject({ message: `${type} importé → touche 4`, type: 'succes', duree: 2000 });
});

it('offers no svg or bmp, refuses another extension, and reports a refused import', async () => {
  pont.reponses['plugin:dialog|open'] = '/home/s/logo.svg';
  await importerPourTouche('Numpad1', 0);
  const offertes = (pont.appels[0].args.filters as { extensions: string[] }[])[0].extensions;
  expect(offertes).not.toContain('svg');
  expect(offertes).not.toContain('bmp');
  expect(offertes).toContain('flac');
  expect(get(notifications).at(-1)).toMatchObject({ message: 'Format non supporté', type: 'erreur', duree: 2500 });

  vi.spyOn(console, 'error').mockImplementation(() => {});
  pont.reponses['plugin:dialog|open'] = '/home/s/gros.mp3';
  pont.reponses.lecteur_musique_importer = new Error('Fichier audio trop volumineux (300 Mio, max 200 Mio)');
  await importerPourTouche('Numpad1', 0);
  expect(get(notifications).at(-1)).toMatchObject({ message: 'Erreur import: Fichier audio trop volumineux (300 Mio, max 200 Mio)', duree: 3000 });
  expect(obtenirInfoTouche('Numpad1', 0)?.actif).toBe(false);
});
