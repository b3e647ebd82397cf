import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import type { Reponses } from '../../test/pont-memoire';
import { TOKENS, VALIDATION, chargerStore, preparerTestsTwitch } from '../../test/store-twitch';
import { cleMessages, segmentsEmphase, statutConnexion, statutObs } from './connexions';
import type { OrigineClientId, Overlay, ResultatAutoConfig } from '../../base/hote';

/** An automatic configuration's answer that left the overlay as `overlay`. */
const auto = (overlay: Overlay, actions: string[] = []): ResultatAutoConfig => ({
  action: 'configure',
  actions,
  scenes: [],
  sceneActive: '',
  overlay,
});

preparerTestsTwitch();

const CODE = { device_code: 'appareil', user_code: 'CODE0001', verification_uri: 'https://www.twitch.tv/activate?device-code=CODE0001', expires_in: 1800, interval: 5 };

/** Both cards mounted side by side over a fresh store, in `langue`. */
async function monterCartes(reponses: Reponses = {}, coffre = new CoffreMemoire(), langue: 'fr' | 'en' = 'fr') {
  const s = await chargerStore({ twitch_demarrer_device_flow: CODE, twitch_poller_token: new Error('en_attente'), ...reponses }, coffre);
  const { mount, unmount, flushSync } = await import('svelte');
  const { default: Carte } = await import('./CarteConnexions.svelte');
  const { langueStore } = await import('../../base/textes');
  const chat = await import('../chat/store');
  const obs = await import('../obs');
  langueStore.set(langue);
  const cible = (id: string) => {
    const div = document.createElement('div');
    div.id = id;
    document.body.append(div);
    return div;
  };
  const monter = (id: string, props: { etiquette: string; avecObs?: boolean }) => mount(Carte, { target: cible(id), props });
  const cartes = { twitch: monter('twitch', { etiquette: 'PanelConnexionsTwitch' }), tout: monter('tout', { etiquette: 'PanelConnexions', avecObs: true }) };
  flushSync();
  const dans = (carte: 'twitch' | 'tout') => ({
    $: (s: string) => document.querySelector<HTMLElement>(`#${carte} ${s}`),
    texte: (s: string) => document.querySelector<HTMLElement>(`#${carte} ${s}`)?.textContent?.replace(/\s+/g, ' ').trim() ?? null,
    cliquer: async (s: string) => {
      document.querySelector<HTMLElement>(`#${carte} ${s}`)!.click();
      await vi.advanceTimersByTimeAsync(0);
      flushSync();
    },
  });
  const avancer = async (ms: number) => {
    await vi.advanceTimersByTimeAsync(ms);
    flushSync();
  };
  return { ...s, chat, obs, cartes, dans, avancer, flushSync, demonter: (c: 'twitch' | 'tout') => unmount(cartes[c]) };
}

describe('what the blocks compute', () => {
  it('gives statuses, the singular for 0 and 1 message, and the emphasis rebuilt from the text', () => {
    expect([statutConnexion(true, true), statutConnexion(false, true), statutConnexion(false, false)].map((s) => s.style)).toEqual(['ok', 'attente', 'off']);
    expect(['connecte', 'en-cours', 'erreur', 'deconnecte'].map((e) => statutObs(e).style)).toEqual(['ok', 'attente', 'off', 'off']);
    expect([0, 1, 2].map(cleMessages)).toEqual(['panelConnexions.messagesSingulier', 'panelConnexions.messagesSingulier', 'panelConnexions.messagesPluriel']);
    expect(segmentsEmphase('a <strong>b</strong> <em>c</em>')).toEqual([
      { texte: 'a ', fort: false },
      { texte: 'b', fort: true },
      { texte: ' <em>c</em>', fort: false },
    ]);
  });
});

describe('the Twitch block', () => {
  it('waits in the card that started the sign-in only, and signs in when Twitch approves', async () => {
    let approuve = false;
    const c = await monterCartes({
      twitch_poller_token: () => (approuve ? { access_token: 'a', refresh_token: 'r', expires_in: 1 } : new Error('en_attente')),
      twitch_valider_token: VALIDATION,
    });
    const twitch = c.dans('twitch');
    const tout = c.dans('tout');
    expect(twitch.texte('[data-bloc=twitch] .statut')).toBe('Déconnecté');
    await twitch.cliquer('[data-action=connecter-twitch]');
    expect(twitch.texte('.code-utilisateur')).toBe('CODE0001');
    expect(twitch.texte('.consigne')).toBe(`Rendez-vous sur ${CODE.verification_uri} et entrez le code :`);
    expect(twitch.texte('[data-bloc=twitch] .statut')).toBe('Connexion…');
    expect(tout.$('.code-utilisateur')).toBeNull();
    expect(tout.$('[data-action=connecter-twitch]')).not.toBeNull();
    approuve = true;
    await c.avancer(3000);
    expect([twitch.texte('[data-bloc=twitch] .statut'), tout.texte('[data-bloc=twitch] .statut')]).toEqual(['Connecté', 'Connecté']);
    expect(twitch.$('[data-action=deconnecter-twitch]')).not.toBeNull();
    expect(twitch.$('.permissions')).toBeNull();
    expect(twitch.texte('[data-bloc=chat] .aide')).toMatch(/^Le chat devrait se connecter automatiquement/);
  });

  it('without a Client-Id says what is missing, keeps "Connect" off, and saves a typed one in the settings file', async () => {
    let source: OrigineClientId = 'absent';
    const reglages = new Map<string, unknown>();
    const enregistres: [string, unknown][] = [];
    const c = await monterCartes({
      twitch_origine_client_id: () => ({ source }),
      'plugin:store|get': (a: Record<string, unknown>) => [reglages.get(a.key as string) ?? null, reglages.has(a.key as string)],
      'plugin:store|set': (a: Record<string, unknown>) => {
        reglages.set(a.key as string, a.value);
        return null;
      },
      'plugin:store|save': () => {
        enregistres.push(...reglages);
        if (reglages.has('twitch-client-id')) source = 'reglages';
        return null;
      },
    });
    await c.avancer(0);
    const twitch = c.dans('twitch');
    expect(twitch.texte('[data-client-id=absent] strong')).toBe('⚠ Client-Id Twitch manquant');
    expect((twitch.$('[data-action=connecter-twitch]') as HTMLButtonElement).disabled).toBe(true);
    const saisir = async (valeur: string) => {
      const champ = twitch.$('input[name=client-id-twitch]') as HTMLInputElement;
      champ.value = valeur;
      champ.dispatchEvent(new Event('input', { bubbles: true }));
      c.flushSync();
      await twitch.cliquer('[data-action=enregistrer-client-id]');
    };
    await saisir('qiv-factice');
    expect(twitch.texte('.erreur-reglage')).toBe('Un Client-Id ne contient que des lettres et des chiffres.');
    expect(enregistres).toEqual([]);
    await saisir('  qivfactice0123456789abcdefghij ');
    await c.avancer(0);
    expect(enregistres).toEqual([['twitch-client-id', 'qivfactice0123456789abcdefghij']]);
    expect(twitch.$('[data-client-id=absent]')).toBeNull();
    expect(twitch.texte('[data-client-id=reglages]')).toBe("Client-Id de l'application : qivfactice0123456789abcdefghij Modifier");
    expect((twitch.$('[data-action=connecter-twitch]') as HTMLButtonElement).disabled).toBe(false);
    expect(c.notifications).toContain('succes: Client-Id Twitch enregistré');
  });

  it('"Annuler" stops the polling and runs the whole sign-out', async () => {
    const c = await monterCartes();
    await c.dans('tout').cliquer('[data-action=connecter-twitch]');
    await c.avancer(3000);
    await c.dans('tout').cliquer('[data-action=annuler]');
    expect(c.notifications).toEqual(['info: Déconnecté de Twitch', 'info: Chat Twitch déconnecté']);
    expect(c.dans('tout').$('[data-action=connecter-twitch]')).not.toBeNull();
    const polls = c.pont.commandes().filter((x) => x === 'twitch_poller_token').length;
    await c.avancer(30_000);
    expect(c.pont.commandes().filter((x) => x === 'twitch_poller_token')).toHaveLength(polls);
  });

  it('closing the card ends its polling', async () => {
    const c = await monterCartes();
    await c.dans('twitch').cliquer('[data-action=connecter-twitch]');
    c.demonter('twitch');
    await c.avancer(30_000);
    expect(c.pont.commandes()).not.toContain('twitch_poller_token');
  });

  it('opens and shows only an https activation address, and copies the code', async () => {
    const ecrit = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: ecrit }, configurable: true });
    const c = await monterCartes({ twitch_demarrer_device_flow: { ...CODE, verification_uri: 'javascript:alert(1)' }, ouvrir_url: new Error('xdg-open absent') });
    const twitch = c.dans('twitch');
    await twitch.cliquer('[data-action=connecter-twitch]');
    expect(twitch.texte('.consigne .lien')).toBe('https://www.twitch.tv/activate');
    await twitch.cliquer('[data-action=ouvrir-lien]');
    expect(c.pont.appels.find((a) => a.cmd === 'ouvrir_url')!.args).toEqual({ url: 'https://www.twitch.tv/activate' });
    await twitch.cliquer('[data-action=copier-code]');
    expect(ecrit).toHaveBeenCalledWith('CODE0001');
    expect(c.notifications).toEqual([
      'info: Impossible d’ouvrir le navigateur. Copiez le lien manuellement.'.replace('’', "'"),
      'succes: Code copié dans le presse-papier',
    ]);
  });

  it('shows the missing permissions with their emphasis as an element, in French and English', async () => {
    for (const [langue, fort, titre] of [
      ['fr', 'vous déconnecter puis reconnecter', 'Permissions manquantes (11) :'],
      ['en', 'disconnect and reconnect', 'Missing permissions (11):'],
    ] as const) {
      const coffre = new CoffreMemoire();
      coffre.deposerTokens(TOKENS);
      const c = await monterCartes({ twitch_valider_token: { ...VALIDATION, scopes: ['chat:read', 'chat:edit'] } }, coffre, langue);
      await c.twitch.verifierConnexionTwitch();
      c.flushSync();
      const bloc = c.dans('twitch');
      expect(bloc.texte('.permissions p strong')).toBe(fort);
      expect(bloc.$('.permissions p')!.innerHTML).not.toContain('&lt;');
      expect(bloc.texte('.permissions span')).toBe(titre);
      expect(document.querySelectorAll('#twitch .permissions li')).toHaveLength(11);
      await bloc.cliquer('[data-action=se-reconnecter]');
      expect(get(c.twitch.twitchConnecte)).toBe(false);
      expect(coffre.texteTokens()).toBeNull();
      document.body.innerHTML = '';
    }
  });
});

describe('the chat block', () => {
  it.each([
    [0, 'fr', '0 message reçu'],
    [1, 'fr', '1 message reçu'],
    [2, 'fr', '2 messages reçus'],
    [1, 'en', '1 message received'],
  ] as const)('%i message(s) in %s: %s', async (n, langue, texte) => {
    const c = await monterCartes({}, new CoffreMemoire(), langue);
    c.chat.chatConnecte.set(true);
    c.chat.chatMessages.set(Array(n).fill({}));
    c.flushSync();
    expect(c.dans('twitch').texte('[data-bloc=chat] .compte')).toBe(texte);
  });
});

describe('the OBS block of "connexions"', () => {
  it('connects once for a double click, not with an empty address, and keeps the password when detection finds none', async () => {
    let finir = () => {};
    const c = await monterCartes({
      obs_connecter: () => new Promise<null>((ok) => (finir = () => ok(null))),
      obs_lire_config_websocket: { port: 4456, source: 'standard', urlSuggeree: 'ws://127.0.0.1:4456', serverSecret: null, authActive: false },
      ...(await import('../../test/pont-memoire')).magasinMemoire().reponses,
    });
    const obs = c.dans('tout');
    expect(c.dans('twitch').$('[data-bloc=obs]')).toBeNull();
    const motDePasse = obs.$('input[type=password]') as HTMLInputElement;
    motDePasse.value = 'secret';
    motDePasse.dispatchEvent(new Event('input'));
    await obs.cliquer('[data-action=recuperer-auto]');
    expect(motDePasse.value).toBe('secret');
    expect((obs.$('input[type=text]') as HTMLInputElement).value).toBe('ws://127.0.0.1:4456');
    expect(obs.texte('.detectee')).toBe('✓ Config OBS détectée (standard).');
    expect(c.notifications).toEqual(["info: Config OBS trouvée, mais aucune authentification n'est activée."]);

    const bouton = obs.$('[data-action=connecter-obs]')!;
    bouton.click();
    bouton.click();
    await c.avancer(0);
    expect(obs.texte('[data-bloc=obs] button')).toBe('… Connexion en cours…');
    expect(c.pont.commandes().filter((x) => x === 'obs_connecter')).toHaveLength(1);
    expect(c.pont.appels.find((a) => a.cmd === 'obs_connecter')!.args).toEqual({ url: 'ws://127.0.0.1:4456', motDePasse: 'secret' });
    finir();
    c.obs.etatConnexion.set('deconnecte'); // what the core's event would say
    await c.avancer(0);
    const url = obs.$('input[type=text]') as HTMLInputElement;
    url.value = '';
    url.dispatchEvent(new Event('input'));
    c.flushSync();
    expect((obs.$('[data-action=connecter-obs]') as HTMLButtonElement).disabled).toBe(true);
  });

  it('shows the OBS error view, and once connected the English fallback texts and the refresh', async () => {
    const c = await monterCartes({ diffusion_rafraichir: new Error('pas de fenêtre') }, new CoffreMemoire(), 'en');
    c.obs.etatConnexion.set('erreur');
    c.obs.erreurConnexion.set('Impossible de joindre OBS : Connection refused');
    c.flushSync();
    expect(c.dans('tout').texte('.erreur strong')).toBe("OBS n'est pas lancé");
    c.obs.etatConnexion.set('connecte');
    c.flushSync();
    expect(c.dans('tout').texte('[data-bloc=obs] .statut')).toBe('Connected');
    // Said configured only once the configuration has placed the overlay.
    expect(c.dans('tout').texte('[data-bloc=obs] [data-overlay]')).toBe('Checking the "Tessaron" scene and the "QIV" source in OBS…');
    c.obs.autoConfigResultat.set(auto('navigateur'));
    c.obs.autoConfigStatut.set('termine');
    c.flushSync();
    expect(c.dans('tout').texte('[data-bloc=obs] [data-overlay]')).toBe('OBS connected. The "Tessaron" scene and the "QIV" source are configured automatically.');
    await c.dans('tout').cliquer('[data-action=rafraichir-obs]');
    expect(c.pont.commandes()).toContain('diffusion_rafraichir');
    expect(c.pont.commandes()).not.toContain('obs_connecter');
    expect(console.warn).toHaveBeenCalledWith('[Connexions] Rafraîchissement diffusion échoué :', 'pas de fenêtre');
  });

  it('tells where the overlay stands in OBS, never "configured" when it could not be placed', async () => {
    const c = await monterCartes();
    const tout = c.dans('tout');
    c.obs.etatConnexion.set('connecte');
    const voir = (etat: string, resultat: ResultatAutoConfig | null, erreur: string | null = null, scenes: string[] = []) => {
      c.obs.scenes.set(scenes);
      c.obs.autoConfigResultat.set(resultat);
      c.obs.autoConfigErreur.set(erreur);
      c.obs.autoConfigStatut.set(etat as never);
      c.flushSync();
      return tout.$('[data-overlay]');
    };
    const cas: [string, ResultatAutoConfig | null, string | null, string[], string, string][] = [
      ['idle', null, null, ['Scène', 'Jeu'], 'non-configuree', 'OBS connecté. OBS avait déjà ses propres scènes, donc rien n\'y a été créé'],
      ['termine', auto('capture'), null, [], 'capture', 'OBS connecté. Cet OBS n\'a pas de source navigateur'],
      [
        'termine',
        auto('indisponible', ['Scène \'Tessaron\' créée', 'Overlay non placé : cet OBS n\'offre ni source navigateur']),
        null,
        [],
        'indisponible',
        "L'overlay n'a pas pu être placé dans OBS Cet OBS n'a ni source navigateur ni capture de fenêtre X11",
      ],
      ['termine', auto('refuse', ['Échec browser_source : non']), null, [], 'refuse', 'OBS a refusé de créer la source « QIV »'],
      ['erreur', null, 'Le nom « QIV » est déjà utilisé par une scène OBS.', [], 'erreur', "La configuration d'OBS a échoué Le nom « QIV »"],
    ];
    for (const [etat, resultat, erreur, scenes, attendu, debut] of cas) {
      const element = voir(etat, resultat, erreur, scenes);
      expect(element?.dataset.overlay, attendu).toBe(attendu);
      const texte = element!.textContent!.replace(/\s+/g, ' ').trim();
      expect(texte).toContain(debut);
      expect(texte).not.toContain('configurées automatiquement');
      for (const action of resultat?.actions ?? []) {
        if (attendu === 'indisponible' || attendu === 'refuse') expect(texte).toContain(`• ${action}`);
      }
    }
    // What to do names the screen's own button.
    expect(voir('termine', auto('indisponible'))!.textContent).toContain('puis cliquez « Recréer la scène + source QIV »');
  });
});
