import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { chargerObs, preparerTestsObs } from '../../test/store-obs';

preparerTestsObs();

describe('production actions', () => {
  it.each([
    ['demarrerStream', 'obs_start_stream', 'obs_statut_stream', [300, 1000]],
    ['arreterStream', 'obs_stop_stream', 'obs_statut_stream', [300, 1000, 2000]],
    ['demarrerRecord', 'obs_start_record', 'obs_statut_record', [300, 1000]],
    ['arreterRecord', 'obs_stop_record', 'obs_statut_record', [300, 1000, 2000]],
    ['pauseRecord', 'obs_pause_record', 'obs_statut_record', [300, 1000]],
    ['reprendreRecord', 'obs_reprendre_record', 'obs_statut_record', [300, 1000]],
  ] as const)('%s: true, then the status read at exactly %s… ms after the answer', async (action, commande, statut, delais) => {
    const { obs, envois } = await chargerObs({
      obs_statut_stream: { actif: true, octets: 10, duree: 2000, congestion: 0.125, reconnect: false },
      obs_statut_record: { actif: true, octets: 1536, duree: 65000, pause: false },
    });
    const debut = Date.now();
    expect(await obs[action]()).toBe(true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(envois.map((e) => `${e.t - debut} ${e.cmd}`)).toEqual([`0 ${commande}`, ...delais.map((d) => `${d} ${statut}`)]);
  });

  it('answers the error text of a failed action, logs it, and reads no status after it', async () => {
    const { obs, pont } = await chargerObs({ obs_start_stream: new Error('Non connecté à OBS') });
    expect(await obs.demarrerStream()).toBe('Non connecté à OBS');
    await vi.advanceTimersByTimeAsync(5000);
    expect(pont.commandes()).toEqual(['obs_start_stream']);
    expect(console.error).toHaveBeenCalledWith('[OBS] Erreur démarrage stream:', 'Non connecté à OBS');
  });

  it('writes the status reads into the values, and keeps them when a read fails', async () => {
    const { obs, pont } = await chargerObs({
      obs_statut_stream: { actif: true, octets: 625000, duree: 5_400_000, congestion: 0.125, reconnect: true },
      obs_statut_record: { actif: true, octets: 1536, duree: 65000, pause: true },
    });
    await obs.rafraichirStatutStream();
    await obs.rafraichirStatutRecord();
    const valeurs = () => [
      [get(obs.streamActif), get(obs.streamOctets), get(obs.streamDuree), get(obs.streamCongestion), get(obs.streamReconnect)],
      [get(obs.recordActif), get(obs.recordOctets), get(obs.recordDuree), get(obs.recordPause)],
    ];
    expect(valeurs()).toEqual([
      [true, 625000, 5_400_000, 0.125, true],
      [true, 1536, 65000, true],
    ]);
    pont.reponses.obs_statut_stream = new Error('Timeout : OBS n\'a pas répondu en 10s');
    await obs.rafraichirStatutStream();
    expect(valeurs()[0]).toEqual([true, 625000, 5_400_000, 0.125, true]);
  });

  it('answers what readers read, the empty text OBS gives included, and null on failure', async () => {
    const { obs } = await chargerObs({
      obs_lire_parametre_profil: (a: Record<string, unknown>) => (a.nom === 'RecRescaleRes' ? '' : new Error('Non connecté à OBS')),
      obs_lire_dossier_record: '/home/u/Vidéos',
      obs_lire_config_stream: { typeService: 'rtmp_custom', parametres: { key: 'k', server: 'rtmp://x' } },
    });
    expect(await obs.lireParametreProfil('AdvOut', 'RecRescaleRes')).toBe('');
    expect(await obs.lireParametreProfil('Output', 'Mode')).toBeNull();
    expect(console.error).toHaveBeenCalledWith('[OBS] Erreur lecture paramètre Output.Mode:', 'Non connecté à OBS');
    expect(await obs.lireDossierRecord()).toBe('/home/u/Vidéos');
    expect((await obs.lireConfigStream())?.typeService).toBe('rtmp_custom');
  });
});

describe('profiles', () => {
  it('does not ask OBS to switch to the current profile', async () => {
    const { obs, pont } = await chargerObs();
    obs.profilActif.set('P');
    expect(await obs.changerProfil('P')).toBe(true);
    expect(pont.commandes()).toEqual([]);
    expect(await obs.changerProfil('QA')).toBe(true);
    expect([pont.appels, get(obs.profilActif)]).toEqual([[{ cmd: 'obs_changer_profil', args: { nomProfil: 'QA' } }], 'QA']);
  });

  it('reads the whole list again after a creation or deletion, as OBS reports it', async () => {
    let liste = ['P'];
    const { obs } = await chargerObs({
      obs_creer_profil: (a) => ((liste = [...liste, a.nomProfil]), null),
      obs_supprimer_profil: (a) =>
        a.nomProfil === 'X' ? new Error('Requête RemoveProfile échouée : ') : ((liste = liste.filter((p) => p !== a.nomProfil)), null),
      obs_lister_profils: () => ({ profils: liste, profilActif: 'P' }),
    });
    expect(await obs.creerProfil('QA')).toBe(true);
    expect(get(obs.profils)).toEqual(['P', 'QA']);
    expect(await obs.supprimerProfil('X')).toBe('Requête RemoveProfile échouée : ');
    expect(await obs.supprimerProfil('QA')).toBe(true);
    expect([get(obs.profils), get(obs.profilActif)]).toEqual([['P'], 'P']);
  });
});
