import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import { channelInfo } from '../../test/enregistrements';
import type { Reponses } from '../../test/pont-memoire';
import { TOKENS, VALIDATION, chargerStore, enregistrement, refreshRotatif, preparerTestsTwitch } from '../../test/store-twitch';
import { estMotToken, messageErreurTwitch, refreshRefuse, validationRefusee } from './erreurs';

preparerTestsTwitch();

const CLES = ['access_token', 'refresh_token', 'broadcaster_id', 'login', 'expires_in'];
const EXPIREE = 'attention: Session Twitch expirée. Reconnectez-vous pour utiliser les fonctionnalités communauté.';
const INJOIGNABLE = 'attention: Twitch injoignable pour le moment : connexion gardée, nouvel essai automatique.';

// A vault that no longer opens is kept aside: the notice names where, why, and every secret to give again.
const COFFRE_REINITIALISE_EN =
  'attention: The secrets vault could no longer be opened (it no longer matches the key in the keyring, or it was changed). It is kept as /donnees/twitch.hold.illisible-1. Enter the OBS password and the stream key again, then reconnect Twitch and the Social Network.';
const COFFRE_REINITIALISE_FR =
  "attention: Le coffre des secrets ne s'ouvrait plus (il ne correspond plus à la clé du trousseau, ou il a été modifié). Il est gardé sous /donnees/twitch.hold.illisible-1. Saisissez de nouveau le mot de passe OBS et la clé de stream, puis reconnectez-vous à Twitch et au Réseau Social.";

const sansChat = (liste: readonly string[]) => liste.filter((n) => !/chat Twitch/i.test(n));

describe('failure texts', () => {
  it('compares the short words whole and tells refusals from Twitch being out of reach', () => {
    expect(['rate_limite', 'token_expire', 'token_invalide', 'token_expire ', 'x'].map(messageErreurTwitch)).toEqual([
      'Twitch limite le nombre de requêtes (quota partagé). Réessayez dans quelques secondes.',
      'Session Twitch expirée. Reconnectez-vous.',
      'Session Twitch expirée. Reconnectez-vous.',
      'token_expire ',
      'x',
    ]);
    expect(messageErreurTwitch(new Error('panne'))).toBe('panne');
    expect(estMotToken('Token_expire')).toBe(false);
    const validations = ['token_invalide', 'Validation token 400 Bad Request : {}', 'Header Authorization invalide : failed to parse header value',
      'rate_limite', 'Erreur validation token : Could not connect', 'Validation token 503 Service Unavailable : ', 'Réponse validation invalide : x'];
    expect(validations.map(validationRefusee)).toEqual([true, true, true, false, false, false, false]);
    const refreshs = ['Refresh token 400 Bad Request : {"message":"Invalid refresh token"}', 'Refresh token 401 Unauthorized : ',
      'rate_limite', 'Erreur refresh token : timeout', 'Refresh token 500 Internal Server Error : ', 'token_invalide'];
    expect(refreshs.map(refreshRefuse)).toEqual([true, true, false, false, false, false]);
  });
});

describe('restoring the sign-in at start', () => {
  interface Cas {
    nom: string;
    stocke?: Record<string, unknown>;
    /** The file was sealed with another password. */
    autreCle?: boolean;
    reponses: Reponses;
    resultat: boolean;
    /** The record left on disk, its keys in order. */
    apres: Record<string, unknown> | null;
    notifications: string[];
    ouvertures?: string[];
  }
  const cas: Cas[] = [
    { nom: 'no record', reponses: {}, resultat: false, apres: null, notifications: [] },
    { nom: 'a valid token', stocke: TOKENS, reponses: { twitch_valider_token: VALIDATION }, resultat: true, apres: TOKENS, notifications: [] },
    {
      nom: 'an invalid token refreshed (the rotated pair kept, every key in its place)',
      stocke: { ...TOKENS, extra: 'garde' },
      reponses: { twitch_valider_token: new Error('token_invalide'), twitch_refresh_token: refreshRotatif() },
      resultat: true,
      apres: { ...TOKENS, access_token: 'acces-1', refresh_token: 'rafraichir-1', expires_in: 14001, extra: 'garde' },
      notifications: [],
    },
    {
      nom: 'an invalid token without refresh token',
      stocke: { ...TOKENS, refresh_token: '' },
      reponses: { twitch_valider_token: new Error('token_invalide') },
      resultat: false,
      apres: null,
      notifications: [EXPIREE],
      ouvertures: ['connexions'],
    },
    {
      nom: 'an invalid token whose refresh Twitch refuses',
      stocke: TOKENS,
      reponses: {
        twitch_valider_token: new Error('token_invalide'),
        twitch_refresh_token: new Error('Refresh token 400 Bad Request : {"status":400,"message":"Invalid refresh token"}'),
      },
      resultat: false,
      apres: null,
      notifications: [EXPIREE],
      ouvertures: ['connexions'],
    },
    {
      nom: 'offline',
      stocke: TOKENS,
      reponses: { twitch_valider_token: new Error('Erreur validation token : Could not connect to server') },
      resultat: false,
      apres: TOKENS,
      notifications: [INJOIGNABLE],
    },
    {
      nom: 'rate-limited',
      stocke: TOKENS,
      reponses: { twitch_valider_token: new Error('rate_limite') },
      resultat: false,
      apres: TOKENS,
      notifications: [INJOIGNABLE],
    },
    {
      nom: 'an invalid token whose refresh cannot reach Twitch',
      stocke: TOKENS,
      reponses: {
        twitch_valider_token: new Error('token_invalide'),
        twitch_refresh_token: new Error('Refresh token 502 Bad Gateway : '),
      },
      resultat: false,
      apres: TOKENS,
      notifications: [INJOIGNABLE],
    },
    {
      nom: 'the user id changed',
      stocke: TOKENS,
      reponses: { twitch_valider_token: { ...VALIDATION, user_id: '999', login: 'nouvelle' } },
      resultat: true,
      apres: { ...TOKENS, broadcaster_id: '999', login: 'nouvelle' },
      notifications: [],
    },
    {
      nom: 'a vault the password no longer opens (BadFileKey)',
      stocke: TOKENS,
      autreCle: true,
      reponses: { twitch_valider_token: VALIDATION },
      resultat: false,
      apres: null,
      notifications: [COFFRE_REINITIALISE_EN],
    },
  ];

  it.each(cas)('$nom', async (c) => {
    const coffre = new CoffreMemoire();
    if (c.stocke) coffre.deposerTokens(c.stocke, c.autreCle ? 'une-autre-cle' : coffre.motDePasse);
    const { pont, twitch, notifications, ouvertures } = await chargerStore(c.reponses, coffre);
    // What the record on disk holds at the moment the page says "signed in".
    const auBasculement: unknown[] = [];
    twitch.twitchConnecte.subscribe((v) => v && auBasculement.push(enregistrement(coffre)));

    expect(await twitch.verifierConnexionTwitch()).toBe(c.resultat);
    await vi.advanceTimersByTimeAsync(0);
    expect(get(twitch.twitchConnecte)).toBe(c.resultat);
    expect(enregistrement(coffre)).toEqual(c.apres && Object.entries(c.apres));
    if (c.apres) expect(enregistrement(coffre)!.map(([cle]) => cle).slice(0, 5)).toEqual(CLES);
    if (c.resultat) expect(auBasculement).toEqual([Object.entries(c.apres!)]);
    // The chat follows the sign-in with its own notice; its start is checked below.
    expect(sansChat(notifications)).toEqual(c.notifications);
    if (c.resultat) await vi.waitFor(() => expect(pont.commandes()).toContain('chat_connecter'));
    expect(ouvertures).toEqual(c.ouvertures ?? []);
    expect(pont.commandes().filter((x) => x === 'twitch_refresh_token').length).toBeLessThanOrEqual(1);
    if (!c.stocke) expect(pont.commandes().filter((x) => x.startsWith('twitch_'))).toEqual(['twitch_obtenir_cle_coffre']);
    expect(coffre.reinitialisations).toBe(c.autreCle ? 1 : 0);
  });

  it('names every secret the reset of an unreadable vault erased, in French too', async () => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS, 'une-autre-cle');
    const { twitch, notifications } = await chargerStore({ twitch_valider_token: VALIDATION }, coffre);
    const { langueStore } = await import('../../base/textes');
    langueStore.set('fr');
    expect(await twitch.verifierConnexionTwitch()).toBe(false);
    expect(sansChat(notifications)).toEqual([COFFRE_REINITIALISE_FR]);
  });

  it.each([
    ['its salt is gone', 'sel du coffre absent (salt.txt)', 'the salt.txt file that went with it is gone'],
    ['it is cut short', 'fichier tronqué', 'the file is damaged'],
    ['the cipher refuses it', 'mot de passe incorrect ou fichier altéré', 'it no longer matches the key in the keyring, or it was changed'],
  ])('keeps a vault that no longer opens because %s, and says why in a notice that stays', async (_, raison, texte) => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS, 'une-autre-cle');
    coffre.raisonIllisible = raison;
    const original = coffre.fichiers.get(CoffreMemoire.CHEMIN);
    const { twitch, notifications } = await chargerStore({ twitch_valider_token: VALIDATION }, coffre);
    const { notifications: affichees } = await import('../../base/notifications');
    expect(await twitch.verifierConnexionTwitch()).toBe(false);
    expect(coffre.fichiers.get(`${CoffreMemoire.CHEMIN}.illisible-1`)).toBe(original);
    expect(sansChat(notifications)).toEqual([
      `attention: The secrets vault could no longer be opened (${texte}). It is kept as /donnees/twitch.hold.illisible-1. Enter the OBS password and the stream key again, then reconnect Twitch and the Social Network.`,
    ]);
    await vi.advanceTimersByTimeAsync(60000);
    expect(get(affichees).map((n) => n.message)).toEqual([notifications[0].replace(/^attention: /, '')]);
  });

  it('leaves a vault whose key left the keyring as it is, makes no key, and sets it aside only when a sign-in writes', async () => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS);
    coffre.cleAbsente = true;
    const original = coffre.fichiers.get(CoffreMemoire.CHEMIN);
    const jetons = { access_token: 'acces-neuf', refresh_token: 'rafraichir-neuf', expires_in: 14124, scope: [] };
    const { twitch, notifications } = await chargerStore({ twitch_valider_token: VALIDATION, twitch_poller_token: jetons }, coffre);
    const { chargerTokens } = await import('../../base/coffre');

    expect(await twitch.verifierConnexionTwitch()).toBe(false);
    expect(await chargerTokens()).toBeNull();
    expect([coffre.fichiers.get(CoffreMemoire.CHEMIN), coffre.reinitialisations]).toEqual([original, 0]);
    expect(sansChat(notifications)).toEqual([
      'attention: The key of the secrets vault is missing from the system keyring: the OBS password, the stream key, the Twitch connection and the Social Network session cannot be read. The vault is kept as it is (/donnees/twitch.hold). If you restore the keyring, restart QIV Dashboard to get them back; otherwise reconnect Twitch or enter the OBS password again, and the old vault will then be set aside.',
    ]);

    // The streamer signs in again: the old vault goes aside, kept, and the tokens go to a new one.
    expect(await twitch.pollerTokenTwitch('appareil')).toBe(true);
    expect(coffre.fichiers.get(`${CoffreMemoire.CHEMIN}.illisible-1`)).toBe(original);
    expect(coffre.fichiers.get(CoffreMemoire.CHEMIN)?.motDePasse).toBe(coffre.motDePasse);
    expect(enregistrement(coffre)?.[0]).toEqual(['access_token', 'acces-neuf']);
    expect(sansChat(notifications).slice(1)).toEqual([
      'attention: A new secrets vault is started. The old one, whose key is missing from the keyring, is kept as /donnees/twitch.hold.illisible-1.',
      'succes: Connecté à Twitch : streameuse',
    ]);
  });

  it('keeps the tokens while Twitch is out of reach, retries on its own and signs in once it answers', async () => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS);
    let joignable = false;
    const { pont, twitch, notifications } = await chargerStore(
      { twitch_valider_token: () => (joignable ? VALIDATION : new Error('Erreur validation token : Connection refused')) },
      coffre,
    );
    expect(await twitch.verifierConnexionTwitch()).toBe(false);
    expect(get(twitch.twitchErreurConnexion)).toContain('injoignable');
    await vi.advanceTimersByTimeAsync(5000);
    expect(pont.commandes().filter((x) => x === 'twitch_valider_token')).toHaveLength(2);
    joignable = true;
    await vi.advanceTimersByTimeAsync(9999);
    expect(get(twitch.twitchConnecte)).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(get(twitch.twitchConnecte)).toBe(true);
    expect(get(twitch.twitchErreurConnexion)).toBe('');
    expect(sansChat(notifications)).toEqual([INJOIGNABLE]);
    expect(enregistrement(coffre)).toEqual(Object.entries(TOKENS));
    await vi.advanceTimersByTimeAsync(120_000);
    expect(pont.commandes().filter((x) => x === 'twitch_valider_token')).toHaveLength(3);
  });

  it('reports a validation without scopes as the 13 missing, and warns once per expiry between sign-ins', async () => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS);
    const { twitch, notifications, ouvertures } = await chargerStore({ twitch_valider_token: { ...VALIDATION, scopes: undefined } }, coffre);
    expect(await twitch.verifierConnexionTwitch()).toBe(true);
    expect(get(twitch.twitchScopesManquants)).toHaveLength(13);
    expect(sansChat(notifications)).toEqual([
      'attention: Twitch : 13 permission(s) manquante(s). Reconnectez-vous pour activer la communauté et la modération.',
    ]);
    await twitch.signalSessionExpiree();
    await twitch.signalSessionExpiree('Autre message');
    expect(sansChat(notifications).slice(1)).toEqual(['attention: Session Twitch expirée. Reconnectez-vous.']);
    expect(ouvertures).toEqual(['connexions']);
    twitch.twitchConnecte.set(false);
    twitch.twitchConnecte.set(true);
    await twitch.signalSessionExpiree('Autre message');
    expect(sansChat(notifications).slice(2)).toEqual(['attention: Autre message']);
  });
});

describe('one poll of a device-code sign-in', () => {
  const jetons = { access_token: 'acces-neuf', refresh_token: 'rafraichir-neuf', expires_in: 14124, scope: ['bits:read'] };
  it.each([
    ['en_attente', new Error('en_attente'), 'en_attente', ''],
    ['ralentir', new Error('ralentir'), 'ralentir', ''],
    ['rate_limite (polling goes on)', new Error('rate_limite'), 'rate_limite', ''],
    ['code_expire', new Error('code_expire'), 'expire', 'Code expiré, veuillez relancer la connexion'],
    ['another refusal', new Error('Twitch OAuth 400 : {"message":"access_denied"}'), 'erreur', 'Twitch OAuth 400 : {"message":"access_denied"}'],
  ])('%s', async (_, reponse, resultat, erreur) => {
    const { twitch, coffre, notifications } = await chargerStore({ twitch_poller_token: reponse });
    expect(await twitch.pollerTokenTwitch('appareil')).toBe(resultat);
    expect(get(twitch.twitchErreurConnexion)).toBe(erreur);
    expect(get(twitch.twitchConnecte)).toBe(false);
    expect(coffre.texteTokens()).toBeNull();
    expect(notifications).toEqual(resultat === 'expire' ? ['erreur: Code Twitch expiré'] : []);
  });

  it('keeps the approved tokens in order, signs in, then clears the code', async () => {
    const { pont, twitch, coffre, notifications } = await chargerStore({ twitch_poller_token: jetons, twitch_valider_token: VALIDATION });
    twitch.twitchUserCode.set('CODE0001');
    const vus: [boolean, string][] = [];
    twitch.twitchConnecte.subscribe((c) => vus.push([c, get(twitch.twitchUserCode)]));
    expect(await twitch.pollerTokenTwitch('appareil')).toBe(true);
    expect(coffre.texteTokens()).toBe(
      '{"access_token":"acces-neuf","refresh_token":"rafraichir-neuf","broadcaster_id":"424242","login":"streameuse","expires_in":14124}',
    );
    expect(vus).toEqual([[false, 'CODE0001'], [true, 'CODE0001']]);
    expect(get(twitch.twitchUserCode)).toBe('');
    expect(notifications).toEqual(['succes: Connecté à Twitch : streameuse']);
    expect(pont.appels.find((a) => a.cmd === 'twitch_valider_token')?.args).toEqual({ accessToken: 'acces-neuf' });
  });

  it.each([
    ['the validation fails', { twitch_valider_token: new Error('Erreur validation token : timeout') }, 'Erreur validation token : timeout'],
    ['the vault cannot be written', { twitch_valider_token: VALIDATION }, 'disque plein'],
  ])('ends the attempt with the failure as error text when %s, storing nothing', async (_, reponses, texte) => {
    const coffre = new CoffreMemoire();
    coffre.echecs.save = 'disque plein';
    const { twitch } = await chargerStore({ twitch_poller_token: jetons, ...reponses }, coffre);
    expect(await twitch.pollerTokenTwitch('appareil')).toBe('erreur');
    expect(get(twitch.twitchErreurConnexion)).toBe(texte);
    expect(get(twitch.twitchConnecte)).toBe(false);
    expect(coffre.texteTokens()).toBeNull();
  });

  it('asks for a code and shows the quota text on a rate limit', async () => {
    const { twitch, notifications } = await chargerStore({ twitch_demarrer_device_flow: new Error('rate_limite') });
    expect(await twitch.demarrerConnexionTwitch()).toBeNull();
    expect(get(twitch.twitchErreurConnexion)).toMatch(/^Twitch limite/);
    expect(notifications).toEqual([`attention: ${get(twitch.twitchErreurConnexion)}`]);
    expect(get(twitch.twitchConnexionEnCours)).toBe(false);
  });
});

describe('signing out', () => {
  it('removes the record, then revokes the token, and says so', async () => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS);
    const { pont, twitch, notifications } = await chargerStore({ twitch_valider_token: VALIDATION, twitch_revoquer_token: new Error('500') }, coffre);
    await twitch.verifierConnexionTwitch();
    twitch.twitchChannelInfo.set(channelInfo({ title: 'x' }));
    await twitch.deconnecterTwitch();
    expect(coffre.texteTokens()).toBeNull();
    // The chat that followed the sign-in leaves with it, last.
    expect(pont.commandes().slice(-4)).toEqual([
      'plugin:coffre|remove_store_record',
      'plugin:coffre|save',
      'twitch_revoquer_token',
      'chat_deconnecter',
    ]);
    expect(pont.appels.find((a) => a.cmd === 'twitch_revoquer_token')!.args).toEqual({ accessToken: 'acces-ancien' });
    expect([get(twitch.twitchConnecte), get(twitch.twitchChannelInfo)]).toEqual([false, null]);
    expect(sansChat(notifications)).toEqual(['info: Déconnecté de Twitch']);
  });

  it('reports a record that cannot be removed and stays as the file is', async () => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS);
    const { pont, twitch, notifications } = await chargerStore({ twitch_valider_token: VALIDATION }, coffre);
    await twitch.verifierConnexionTwitch();
    coffre.echecs.save = 'Permission denied';
    await twitch.deconnecterTwitch();
    expect(sansChat(notifications)).toEqual(['erreur: Déconnexion Twitch impossible : Permission denied']);
    expect(get(twitch.twitchConnecte)).toBe(true);
    expect(pont.commandes()).not.toContain('twitch_revoquer_token');
    expect(enregistrement(coffre)).toEqual(Object.entries(TOKENS));
    // The page reads what the file holds, not a copy the failed removal emptied.
    expect(await twitch.chargerTokens()).toEqual(TOKENS);
  });
});
