import { get } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import { chargerObs, deposer, preparerTestsObs, secret } from '../../test/store-obs';

preparerTestsObs();

const KEYRING = 'Keyring : lecture clé échouée : The name org.freedesktop.secrets was not provided by any .service files';

describe('the OBS password', () => {
  it('moves a password an earlier version kept in the settings file into the vault, then out of the file', async () => {
    const { obs, coffre, fichier } = await chargerObs({}, { parametres: { obs_url: 'ws://127.0.0.1:4460', obs_password: 'ancien' } });
    expect(await obs.chargerConfigObsSauvee()).toEqual({ url: 'ws://127.0.0.1:4460', motDePasse: 'ancien' });
    expect(secret(coffre, 'obs_mot_de_passe')).toBe('ancien');
    expect([fichier.memoire.has('obs_password'), fichier.enregistre.has('obs_password')]).toEqual([false, false]);
  });

  it('keeps the clear copy in the file when the vault cannot be saved, and still uses it', async () => {
    const coffre = new CoffreMemoire();
    coffre.echecs.save = 'disque plein';
    const { obs, fichier } = await chargerObs({}, { parametres: { obs_password: 'ancien' }, coffre });
    expect(await obs.chargerConfigObsSauvee()).toEqual({ url: 'ws://127.0.0.1:4455', motDePasse: 'ancien' });
    expect(fichier.enregistre.get('obs_password')).toBe('ancien');
    expect(coffre.fichiers.size).toBe(0);
  });

  it('moves the password of the vault client an earlier build used into "twitch_client", in one save', async () => {
    const coffre = new CoffreMemoire();
    deposer(coffre, 'obs', { 'mot-de-passe': 'dans-obs' });
    const { obs } = await chargerObs({}, { coffre });
    expect((await obs.chargerConfigObsSauvee()).motDePasse).toBe('dans-obs');
    expect(secret(coffre, 'obs_mot_de_passe')).toBe('dans-obs');
    expect(secret(coffre, 'mot-de-passe', 'obs')).toBeNull();
  });

  it('falls back to the default address and no password when the vault cannot be opened', async () => {
    const { obs } = await chargerObs({ twitch_obtenir_cle_coffre: new Error(KEYRING) }, { parametres: { obs_url: 'ws://h:1' } });
    expect(await obs.chargerConfigObsSauvee()).toEqual({ url: 'ws://127.0.0.1:4455', motDePasse: '' });
  });

  it('saves the address in the file and the password in the vault only, dropping an old clear copy', async () => {
    const { obs, coffre, fichier } = await chargerObs({}, { parametres: { obs_password: 'ancien' } });
    await obs.sauvegarderConfigObs('ws://127.0.0.1:4460', 's3cret');
    expect(secret(coffre, 'obs_mot_de_passe')).toBe('s3cret');
    expect(Object.fromEntries(fichier.enregistre)).toEqual({ obs_url: 'ws://127.0.0.1:4460' });
  });

  it("tells the user when the password cannot be kept, with the credential store's own text, and keeps the address", async () => {
    const { obs, fichier, notifications } = await chargerObs({ twitch_obtenir_cle_coffre: new Error(KEYRING) }, { parametres: { obs_password: 'ancien' } });
    await obs.sauvegarderConfigObs('ws://127.0.0.1:4455', 'secret');
    expect(notifications).toEqual([`erreur 6000: ${KEYRING}`]);
    expect(Object.fromEntries(fichier.enregistre)).toEqual({ obs_password: 'ancien', obs_url: 'ws://127.0.0.1:4455' });
  });
});

describe('the streaming account', () => {
  it('moves a stream key an earlier version kept in "compte_twitch" into the vault, and rewrites the record without it', async () => {
    const { compte, coffre, fichier } = await chargerObs({}, {
      parametres: { compte_twitch: { nomChaine: 'ma_chaine', cleStream: 'live_123', serveur: 'auto', autre: 1 } },
    });
    expect(await compte.chargerCompteStreaming()).toEqual({ plateforme: 'twitch', nomChaine: 'ma_chaine', cleStream: 'live_123', serveur: 'auto' });
    expect(secret(coffre, 'cle_stream')).toBe('live_123');
    expect(fichier.enregistre.get('compte_twitch')).toEqual({ nomChaine: 'ma_chaine', serveur: 'auto', autre: 1 });
  });

  it('keeps the key in the file when the vault cannot be saved, and fills missing fields', async () => {
    const coffre = new CoffreMemoire();
    coffre.echecs.save = 'disque plein';
    const { compte, fichier } = await chargerObs({}, { parametres: { compte_twitch: { cleStream: 'live_123' } }, coffre });
    expect(await compte.chargerCompteStreaming()).toEqual({ plateforme: 'twitch', nomChaine: '', cleStream: 'live_123', serveur: 'auto' });
    expect(fichier.enregistre.get('compte_twitch')).toEqual({ cleStream: 'live_123' });
  });

  it('saves the key in the vault and the rest in the file; a vault failure is logged without the key', async () => {
    const { compte, coffre, fichier } = await chargerObs();
    expect(await compte.sauvegarderCompteStreaming('ma_chaine', 'live_456', 'auto')).toBe(true);
    expect([secret(coffre, 'cle_stream'), fichier.enregistre.get('compte_twitch')]).toEqual(['live_456', { nomChaine: 'ma_chaine', serveur: 'auto' }]);
    expect(get(compte.compteTwitch).cleStream).toBe('live_456');

    coffre.echecs.save = 'disque plein';
    expect(await compte.sauvegarderCompteStreaming('ma_chaine', 'live_789', 'auto')).toBe(false);
    const lignes = (console.error as unknown as { mock: { calls: unknown[][] } }).mock.calls.flat().map(String);
    expect(lignes.some((l) => l.includes('live_789'))).toBe(false);
    expect(lignes).toContain('[Comptes] Sauvegarde compte Twitch échouée:');
  });
});
