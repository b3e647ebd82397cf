import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  Coffre,
  Magasin,
  ask,
  dossier,
  emit,
  emitTo,
  ecouterGlisserDeposer,
  fenetre,
  hoteDisponible,
  invoke,
  invoquer,
  invoquerAvec,
  listen,
  open,
} from './hote';
import { PontMemoire } from '../test/pont-memoire';

afterEach(() => PontMemoire.retirer());

describe('hote without a bridge', () => {
  it('reports the host as absent and rejects calls with a text', async () => {
    expect(hoteDisponible()).toBe(false);
    await expect(invoke('app_quitter')).rejects.toMatch(/Hôte indisponible/);
  });
});

describe('hote', () => {
  let pont: PontMemoire;
  beforeEach(() => {
    pont = new PontMemoire({
      ouvrir_url: new Error("Impossible d'ouvrir l'URL : x"),
      'plugin:store|get': ['sombre', true],
      'plugin:coffre|get_store_record': [123, 34],
      'plugin:dialog|message': true,
      'plugin:path|resolve_directory': '/home/u/.local/share/com.kestrune.qiv.dashboard',
      'plugin:window|inner_size': { width: 1280, height: 720 },
    }).installer();
  });

  it('passes commands and their arguments through and rejects with the error text', async () => {
    expect(hoteDisponible()).toBe(true);
    await expect(invoke('ouvrir_url', { url: 'https://a' })).rejects.toBe("Impossible d'ouvrir l'URL : x");
    expect(pont.appels).toEqual([{ cmd: 'ouvrir_url', args: { url: 'https://a' } }]);
  });

  it('delivers events to listeners until they unlisten, once only', () => {
    const recus: unknown[] = [];
    const arreter = listen('obs:connexion', (e) => recus.push(e.payload.etat));
    pont.recevoir('obs:connexion', { etat: 'connecte', erreur: null });
    arreter();
    arreter();
    pont.recevoir('obs:connexion', { etat: 'deconnecte', erreur: null });
    expect(recus).toEqual(['connecte']);
  });

  it('hands the host drag-and-drop events to their listener', () => {
    const recus: string[] = [];
    const arreter = ecouterGlisserDeposer((e) => recus.push(`${e.type}:${e.paths.join(',')}`));
    pont.recevoir('hote:glisser-deposer', { type: 'drop', paths: ['/tmp/a b.png'], position: { x: 10, y: 20 } });
    arreter();
    pont.recevoir('hote:glisser-deposer', { type: 'leave', paths: [], position: null });
    expect(recus).toEqual(['drop:/tmp/a b.png']);
  });

  it('names plugin operations and their arguments as the host reads them', async () => {
    const magasin = await Magasin.charger('qiv-config.dat');
    expect(await magasin.get('ui-theme')).toBe('sombre');
    await magasin.set('ui-theme', 'clair');
    await magasin.save();
    const coffre = await Coffre.charger('/d/twitch.hold', 'mdp');
    expect(await coffre.lireEnregistrement('twitch_client', 'tokens')).toEqual(Uint8Array.from([123, 34]));
    await coffre.ecrireEnregistrement('twitch_client', 'tokens', new TextEncoder().encode('{}'));
    expect(await ask('Quitter ?', { title: 'Confirmation', kind: 'warning' })).toBe(true);
    await open({ multiple: true, filters: [{ name: 'Images', extensions: ['png'] }] });
    await emit('widgets:update', { n: 1 });
    await emitTo('diffusion', 'widgets:update');
    await fenetre.focaliser();
    expect(await dossier('AppData')).toContain('com.kestrune.qiv.dashboard');
    const taille = await fenetre.tailleInterieure('diffusion');
    expect([taille.width, taille.height]).toEqual([1280, 720]);

    expect(pont.appels).toEqual([
      { cmd: 'plugin:store|load', args: { path: 'qiv-config.dat' } },
      { cmd: 'plugin:store|get', args: { path: 'qiv-config.dat', key: 'ui-theme' } },
      { cmd: 'plugin:store|set', args: { path: 'qiv-config.dat', key: 'ui-theme', value: 'clair' } },
      { cmd: 'plugin:store|save', args: { path: 'qiv-config.dat' } },
      { cmd: 'plugin:coffre|initialize', args: { snapshotPath: '/d/twitch.hold', password: 'mdp' } },
      { cmd: 'plugin:coffre|get_store_record', args: { snapshotPath: '/d/twitch.hold', client: 'twitch_client', key: 'tokens' } },
      {
        cmd: 'plugin:coffre|save_store_record',
        args: { snapshotPath: '/d/twitch.hold', client: 'twitch_client', key: 'tokens', value: [123, 125] },
      },
      { cmd: 'plugin:dialog|message', args: { message: 'Quitter ?', buttons: 'yesNo', title: 'Confirmation', kind: 'warning' } },
      { cmd: 'plugin:dialog|open', args: { multiple: true, filters: [{ name: 'Images', extensions: ['png'] }] } },
      { cmd: 'plugin:event|emit', args: { event: 'widgets:update', payload: { n: 1 } } },
      { cmd: 'plugin:event|emit_to', args: { target: 'diffusion', event: 'widgets:update', payload: null } },
      { cmd: 'plugin:window|set_focus', args: {} },
      { cmd: 'plugin:path|resolve_directory', args: { directory: 'AppData' } },
      { cmd: 'plugin:window|inner_size', args: { label: 'diffusion' } },
    ]);
  });

  it('reads an absent store key as undefined', async () => {
    new PontMemoire({ 'plugin:store|get': [null, false] }).installer();
    const magasin = await Magasin.charger('qiv-config.dat');
    expect(await magasin.get('absente')).toBeUndefined();
  });
});

// What the contract makes the compiler refuse: an argument the command does not take or one it requires
// left out, a field its answer lacks, an event the core never sends, a payload of another shape, and the
// same of the host's plugin operations and synchronisation channels. Never run: svelte-check fails when one
// of these is accepted (an unused expectation of an error is itself an error).
export async function refuseParLeCompilateur(pont: PontMemoire): Promise<void> {
  // @ts-expect-error the key is `nomScene`
  await invoke('obs_changer_scene', { nomScenee: 'Jeu' });
  // @ts-expect-error a required argument left out
  await invoke('obs_changer_scene');
  // @ts-expect-error `url` and `motDePasse` are required, also where the command's name is passed on
  await invoquer('obs_connecter', {});
  // @ts-expect-error the community commands' own arguments are required beside the session's
  await invoquerAvec('qiv_rechercher', { apiBase: 'http://a', token: 't' }, {});
  // @ts-expect-error the session's token is a text
  await invoquerAvec('qiv_rechercher', { apiBase: 'http://a', token: null }, { q: 'x' });
  // @ts-expect-error the answer has `sceneActive`
  void (await invoke('obs_lister_scenes')).sceneCourante;
  // @ts-expect-error no such command
  await invoke('obs_lister_scene');
  // @ts-expect-error no such event
  listen('obs:conexion', () => {});
  // @ts-expect-error the payload has `nomScene`
  listen('obs:scene-change', ({ payload }) => payload.scene);
  // @ts-expect-error the core never sends a bare text
  pont.recevoir('chat:connexion', 'connecte');
  // @ts-expect-error a mock cannot answer what the core never sends
  pont.reponses.obs_lister_scenes = { scenes: ['Jeu'] };
  // @ts-expect-error the host declares `directory` as one of its three folders
  await dossier('Bureau');
  // @ts-expect-error the window's size is `width` and `height`
  void (await fenetre.tailleInterieure()).largeurInterieure;
  // @ts-expect-error a synchronisation channel the core does not declare
  await emit('essai:sync', null);
  // @ts-expect-error a plugin operation's answer as the host declares it
  pont.reponses['plugin:store|get'] = { valeur: 1, existe: true };
}
