import { describe, expect, it } from 'vitest';
import {
  PRESETS_FILTRES,
  construireBordure,
  construireFiltre,
  construireOmbre,
  construireTransform,
  inclinaisonDepuisPoint,
  objectFitAlignement,
  pointDepuisInclinaison,
} from './effets';
import { transformationsParDefaut, filtresParDefaut } from './scenes/modele';

const froid = PRESETS_FILTRES.find((p) => p.id === 'froid')!.reglages;

describe('CSS of the formatting records', () => {
  it.each([
    [{}, 'none'],
    [transformationsParDefaut(), 'none'],
    [{ zoom: 2, flipH: true }, 'scale(-2, 2)'],
    [{ tiltX: 10, perspective: 600 }, 'perspective(800px) rotateX(10deg)'],
    [{ scale: 1.5, zoom: 2 }, 'scale(3)'],
    [{ flipV: true }, 'scale(1, -1)'],
    [
      { tiltY: -5, rotation: 90, scale: 2, tiltZ: 3, offsetX: 0, offsetY: -7 },
      'perspective(800px) rotateY(-5deg) rotateZ(90deg) scale(2) rotateZ(3deg) translate(0px, -7px)',
    ],
  ])('transform %o gives %s', (record, attendu) => expect(construireTransform(record)).toBe(attendu));

  it.each([
    [{}, 'none'],
    [filtresParDefaut(), 'none'],
    [froid, 'contrast(105%) saturate(90%) hue-rotate(4.5deg) sepia(12%)'],
    [{ brightness: 150, exposure: 100 }, 'brightness(200%)'],
    [{ saturation: 10, vibrance: -100, contrast: 190, sharpness: 100 }, 'contrast(200%) saturate(0%)'],
    [{ temperature: 40, tint: 15 }, 'hue-rotate(7.5deg) sepia(12%)'],
    [{ hue: 350, tint: 40 }, 'hue-rotate(10deg)'],
    [{ sepia: 95, temperature: -100, grayscale: 5, invert: 1, blur: 0.5 }, 'hue-rotate(30deg) sepia(100%) grayscale(5%) invert(1%) blur(0.5px)'],
  ])('filter %o gives %s', (record, attendu) => expect(construireFiltre(record)).toBe(attendu));

  it('draws a shadow and a border only while active', () => {
    expect(construireOmbre({ active: false, offsetX: 9 })).toBe('none');
    expect(construireOmbre({ active: true })).toBe('0px 4px 10px 0px #000000');
    expect(construireOmbre({ active: true, offsetX: -2, couleur: '#ff0000' })).toBe('-2px 4px 10px 0px #ff0000');
    expect(construireBordure({ active: false })).toBe('');
    expect(construireBordure({ active: true })).toBe('border: 1px solid #67e8f9;');
    expect(construireBordure({ active: true, radius: 12, style: 'dashed', epaisseur: 3 })).toBe(
      'border: 3px dashed #67e8f9; border-radius: 12px;',
    );
  });

  it.each([
    ['fit-screen', 'cover'],
    ['stretch-screen', 'fill'],
    ['mosaic', 'contain'],
    ['none', 'contain'],
    ['inconnu', 'contain'],
  ])('alignment %s draws as %s', (id, fit) => expect(objectFitAlignement(id)).toBe(fit));
});

describe('tilt pad', () => {
  it.each([
    [0, 0, 60, -60],
    [200, 200, -60, 60],
    [-30, 500, -60, -60],
    [105, 40, 36, 0],
    [108, 92, 0, 0],
    [109, 100, 0, 5],
  ])('a pointer at (%s, %s) gives tiltX %s and tiltY %s', (x, y, tiltX, tiltY) =>
    expect(inclinaisonDepuisPoint(x, y)).toEqual({ tiltX, tiltY }),
  );

  it('places the dot from the angles', () => {
    expect(pointDepuisInclinaison(60, -60)).toEqual({ left: 0, top: 0 });
    expect(pointDepuisInclinaison(0, 0)).toEqual({ left: 100, top: 100 });
    expect(pointDepuisInclinaison(-30, 30)).toEqual({ left: 150, top: 150 });
  });
});
