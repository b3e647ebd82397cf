import { afterEach, describe, expect, it } from 'vitest';
import { PontMemoire, magasinMemoire } from '../test/pont-memoire';
import { enregistrerParametre, lireParametre } from './parametres-ui';

afterEach(() => PontMemoire.retirer());

describe('settings file through the host', () => {
  it('reads a key, and writes one by setting it and saving the whole file', async () => {
    const magasin = magasinMemoire({ 'ui-theme': 'clair' });
    const pont = new PontMemoire(magasin.reponses).installer();
    expect(await lireParametre('ui-theme')).toBe('clair');
    expect(await lireParametre('absente')).toBeUndefined();
    await enregistrerParametre('ui-langue', 'fr');
    expect(magasin.enregistre.get('ui-langue')).toBe('fr');
    expect(pont.appels.slice(-3)).toEqual([
      { cmd: 'plugin:store|load', args: { path: 'qiv-config.dat' } },
      { cmd: 'plugin:store|set', args: { path: 'qiv-config.dat', key: 'ui-langue', value: 'fr' } },
      { cmd: 'plugin:store|save', args: { path: 'qiv-config.dat' } },
    ]);
  });

  it('rejects with the host text when the file cannot be opened', async () => {
    new PontMemoire({ 'plugin:store|load': new Error('Magasins indisponibles') }).installer();
    await expect(lireParametre('x')).rejects.toBe('Magasins indisponibles');
  });
});
