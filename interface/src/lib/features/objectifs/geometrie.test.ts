import { describe, expect, it } from 'vitest';
import { apresGeste, echelleAffichage } from './geometrie';

describe('goal drag and resize', () => {
  const position = { x: 50, y: 50, largeur: 14, hauteur: 6 };
  it.each([
    ['deplacer', 96, 0, 0.5, { x: 60, y: 50 }],
    ['deplacer', -5000, 5000, 1, { x: 0, y: 100 }],
    ['redimensionner', -5000, -5000, 1, { largeur: 5, hauteur: 3 }],
    ['redimensionner', 192, 108, 1, { largeur: 24, hauteur: 16 }],
  ] as const)('%s by (%i, %i) at scale %d gives %j', (mode, dx, dy, echelle, attendu) => {
    const r = apresGeste({ mode, clientX: 100, clientY: 100, position }, 100 + dx, 100 + dy, echelle);
    for (const [cle, valeur] of Object.entries(attendu)) expect(r[cle as keyof typeof r]).toBeCloseTo(valeur, 9);
  });

  it('reads the scale from the first ancestor drawn with a positive 2D matrix', () => {
    const exterieur = document.createElement('div');
    const canvas = document.createElement('div');
    const calque = document.createElement('div');
    exterieur.style.transform = 'matrix(2, 0, 0, 2, 0, 0)';
    canvas.style.transform = 'matrix(0.5, 0, 0, 0.5, 10, 20)';
    exterieur.append(canvas);
    canvas.append(calque);
    document.body.append(exterieur);
    expect(echelleAffichage(calque)).toBe(0.5);
    canvas.style.transform = 'none';
    expect(echelleAffichage(calque)).toBe(2);
    expect(echelleAffichage(document.createElement('div'))).toBe(1);
    exterieur.remove();
  });
});
