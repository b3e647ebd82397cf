// The social card's own rules: the form's checks, the search's pace, the relation of a result, the
// picture and name of a person as text and safe addresses only, the size limit of an avatar.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PontMemoire, type Reponses } from '../../test/pont-memoire';
import { adresseImageSure } from './affichage';

async function ouvrir(reponses: Reponses = {}, connecte = true) {
  vi.resetModules();
  const pont = new PontMemoire({ qiv_rechercher: [], ...reponses }).installer();
  const rs = await import('./store');
  const { default: Panel } = await import('./PanelReseauSocial.svelte');
  const { flushSync, mount, unmount } = await import('svelte');
  if (connecte) {
    rs.tokenQiv.set('jeton');
    rs.usernameQiv.set('ana');
  }
  const cible = document.createElement('div');
  document.body.append(cible);
  const carte = mount(Panel, { target: cible });
  flushSync();
  const bouton = (texte: string) => [...cible.querySelectorAll('button')].find((b) => b.textContent?.includes(texte)) as HTMLButtonElement;
  const saisir = (selecteur: string, valeur: string) => {
    const champ = cible.querySelector(selecteur) as HTMLInputElement;
    champ.value = valeur;
    champ.dispatchEvent(new Event('input', { bubbles: true }));
    flushSync();
  };
  return { pont, rs, cible, bouton, saisir, flushSync, fermer: () => unmount(carte) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  PontMemoire.retirer();
  vi.useRealTimers();
  document.body.innerHTML = '';
});

describe('social card', () => {
  it.each([
    ['', 'secret1', 'Veuillez remplir tous les champs'],
    ['ana', '12345', 'Mot de passe : minimum 6 caractères'],
  ])('the form refuses %j / %j before any call', async (nom, mdp, texte) => {
    const { pont, cible, saisir, flushSync, fermer } = await ouvrir({}, false);
    saisir('input[name=username]', nom);
    saisir('input[name=password]', mdp);
    (cible.querySelector('form') as HTMLFormElement).requestSubmit();
    flushSync();
    expect(cible.querySelector('.erreur-formulaire')?.textContent).toBe(texte);
    expect(pont.appels).toEqual([]);
    fermer();
  });

  it('without an address in the settings says where requests go, and takes one for the API and its socket', async () => {
    const reglages = new Map<string, unknown>();
    const { pont, rs, cible, bouton, saisir, fermer } = await ouvrir(
      {
        'plugin:store|set': (a: Record<string, unknown>) => {
          reglages.set(a.key as string, a.value);
          return null;
        },
        'plugin:store|delete': (a: Record<string, unknown>) => reglages.delete(a.key as string),
        qiv_connecter: new Error('Erreur connexion : connexion refusée par 127.0.0.1:9 : aucun service n\'écoute à cette adresse'),
      },
      false,
    );
    const bloc = () => cible.querySelector<HTMLElement>('[data-adresse-service]');
    expect(bloc()!.dataset.adresseService).toBe('absente');
    expect(bloc()!.textContent).toContain('Requests go to the default address http://localhost/qiv/api.php');
    const enregistrer = async () => {
      bouton('Save').click();
      await vi.advanceTimersByTimeAsync(0);
    };
    saisir('input[name=api-base]', 'localhost/qiv');
    await enregistrer();
    expect(cible.querySelector('.erreur-reglage')?.textContent).toBe('An address starts with http:// or https://.');
    saisir('input[name=api-base]', ' https://service.example/qiv/api.php ');
    saisir('input[name=ws-base]', 'ws://service.example:8080');
    await enregistrer();
    expect(cible.querySelector('.erreur-reglage')?.textContent).toContain("The WebSocket address must be on the API's host");
    expect(reglages.size).toBe(0);
    saisir('input[name=ws-base]', 'wss://service.example:9443');
    await enregistrer();
    expect([...reglages]).toEqual([
      ['reseau-social-api-base', 'https://service.example/qiv/api.php'],
      ['reseau-social-ws-base', 'wss://service.example:9443'],
    ]);
    expect(pont.commandes()).toContain('plugin:store|save');
    expect(bloc()!.dataset.adresseService).toBe('definie');
    expect(bloc()!.textContent).toContain('Service: https://service.example/qiv/api.php');
    // The sign-in goes there.
    await rs.connecterQiv('ana', 'secret1');
    expect(pont.appels.find((a) => a.cmd === 'qiv_connecter')!.args.apiBase).toBe('https://service.example/qiv/api.php');
    fermer();
  });

  it('searches once, 300 ms after the last key, and shows each result’s relation as text', async () => {
    const resultats = [
      { id: '1', username: 'ami' },
      { id: '2', username: '<b>reçue</b>', avatarUrl: 'http://192.168.1.1/x.png' },
      { id: '3', username: 'inconnu', avatarUrl: 'https://cdn.example/a.png' },
    ];
    const { pont, rs, cible, bouton, saisir, flushSync, fermer } = await ouvrir({ qiv_rechercher: resultats });
    rs.amis.set([{ id: '1', username: 'ami' }]);
    rs.demandesRecues.set([{ id: 5, fromUserId: '2', fromUsername: 'x' }]);
    bouton('Amis').click();
    flushSync();
    expect(cible.querySelector('.badge')?.textContent).toBe('1');
    saisir('.recherche input', 'a');
    await vi.advanceTimersByTimeAsync(1000);
    expect(pont.commandes()).not.toContain('qiv_rechercher');
    saisir('.recherche input', 'am');
    await vi.advanceTimersByTimeAsync(100);
    saisir('.recherche input', 'ami');
    await vi.advanceTimersByTimeAsync(299);
    expect(pont.commandes()).not.toContain('qiv_rechercher');
    await vi.advanceTimersByTimeAsync(1);
    flushSync();
    expect(pont.appels.filter((a) => a.cmd === 'qiv_rechercher').map((a) => a.args.q)).toEqual(['ami']);
    const lignes = [...cible.querySelectorAll('.resultat')].map((l) => [l.querySelector('.nom')?.textContent, l.lastElementChild?.textContent]);
    expect(lignes).toEqual([
      ['ami', 'Ami'],
      ['<b>reçue</b>', 'Demande reçue'],
      ['inconnu', '+ Ajouter'],
    ]);
    expect(cible.querySelector('.resultat b')).toBeNull();
    expect([...cible.querySelectorAll('.resultat img')].map((i) => i.getAttribute('src'))).toEqual(['https://cdn.example/a.png']);
    rs.demandesRecues.set([]);
    flushSync();
    expect(cible.querySelector('.badge')).toBeNull();
    fermer();
  });

  it('refuses a picture over 5 MB before reading it', async () => {
    const { pont, cible, flushSync, fermer } = await ouvrir();
    const champ = cible.querySelector('input[type=file]') as HTMLInputElement;
    Object.defineProperty(champ, 'files', { value: [new File([new Uint8Array(6_000_000)], 'gros.png', { type: 'image/png' })] });
    champ.dispatchEvent(new Event('change', { bubbles: true }));
    await vi.advanceTimersByTimeAsync(0);
    flushSync();
    expect(cible.querySelector('.erreur-formulaire')?.textContent).toBe('Image trop volumineuse (max 5 Mo)');
    expect(pont.commandes()).not.toContain('qiv_upload_avatar');
    fermer();
  });

  it.each<[unknown, string | null]>([
    ['https://cdn.example/a.png', 'https://cdn.example/a.png'],
    ['data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['http://cdn.example/a.png', null],
    ['javascript:alert(1)', null],
    ['file:///home/ana/.ssh/id_rsa', null],
    ['data:text/html,<script>', null],
    [42, null],
  ])('picture address %j → %j', (adresse, attendu) => {
    expect(adresseImageSure(adresse)).toBe(attendu);
  });
});
