// The CSS of one transition: a class and its keyframes named after the effect and the animation id.
// Only a known effect id, the palette's own colours and the sanitised animation id reach the text: a
// signal that arrives over the network cannot slip its own rules into the page.
import { effetDe, paletteDe } from './catalogue';

const nettoyer = (texte: string) => texte.replace(/[^A-Za-z0-9_-]/g, '-');

/** "transition-overlay-{effect}-{k}", the effect looked up (an unknown one is "fondu"). */
export function classeTransition(effet: string, idAnim = 'a'): string {
  return `transition-overlay-${effetDe(effet).id}-${nettoyer(String(idAnim))}`;
}

export function genererCssTransition(effet: string, palette: string, idAnim = 'a'): string {
  const e = effetDe(effet).id;
  const k = nettoyer(String(idAnim));
  const [c1, c2, c3] = paletteDe(palette).couleurs;
  const classe = `.transition-overlay-${e}-${k}`;
  const images = `transition-${e}-${k}`;
  const base = 'position: absolute; inset: 0; pointer-events: none;';
  // The exit copy waits its delay on its first keyframe.
  const sortie = (selecteurs: string) =>
    `${selecteurs} { animation-delay: var(--transition-delai, 0ms); animation-fill-mode: both; }`;
  switch (e) {
    case 'balayage':
      return (
        `${classe} { ${base} background: linear-gradient(90deg, transparent, ${c1}, ${c2}, ${c1}, transparent); animation: ${images} 700ms cubic-bezier(0.4, 0, 0.2, 1) forwards; }\n` +
        `@keyframes ${images} { 0% { transform: translateX(-100%); opacity: 0.9; } 50% { transform: translateX(0%); opacity: 1; } 100% { transform: translateX(100%); opacity: 0; } }\n` +
        sortie(`${classe}.sortie`)
      );
    case 'rideau': {
      const [g, d] = [`transition-rideau-g-${k}`, `transition-rideau-d-${k}`];
      return (
        `${classe} { ${base} background: transparent; }\n` +
        `${classe}::before, ${classe}::after { content: ''; position: absolute; top: 0; bottom: 0; width: 50%; background: linear-gradient(180deg, ${c1}, ${c2}); box-shadow: 0 0 40px ${c1}66; }\n` +
        `${classe}::before { left: 0; animation: ${g} 800ms ease-in-out forwards; }\n` +
        `${classe}::after { right: 0; animation: ${d} 800ms ease-in-out forwards; }\n` +
        `@keyframes ${g} { 0% { transform: translateX(-100%); } 45% { transform: translateX(0%); } 55% { transform: translateX(0%); } 100% { transform: translateX(-100%); } }\n` +
        `@keyframes ${d} { 0% { transform: translateX(100%); } 45% { transform: translateX(0%); } 55% { transform: translateX(0%); } 100% { transform: translateX(100%); } }\n` +
        sortie(`${classe}.sortie::before, ${classe}.sortie::after`)
      );
    }
    case 'flash':
      return (
        `${classe} { ${base} background: radial-gradient(circle, ${c1}, ${c2}); animation: ${images} 400ms ease-out forwards; }\n` +
        `@keyframes ${images} { 0% { opacity: 0; } 20% { opacity: 1; } 100% { opacity: 0; } }\n` +
        sortie(`${classe}.sortie`)
      );
    case 'vortex':
      return (
        `${classe} { ${base} background: radial-gradient(circle at 50% 50%, ${c1}, ${c2} 60%, ${c3}00 70%); clip-path: circle(0% at 50% 50%); animation: ${images} 900ms cubic-bezier(0.4, 0, 0.2, 1) forwards; }\n` +
        `@keyframes ${images} { 0% { clip-path: circle(0% at 50% 50%); opacity: 0.95; } 50% { clip-path: circle(75% at 50% 50%); opacity: 1; } 100% { clip-path: circle(150% at 50% 50%); opacity: 0; } }\n` +
        sortie(`${classe}.sortie`)
      );
    case 'lignes':
      return (
        `${classe} { ${base} background: repeating-linear-gradient(90deg, transparent 0px, transparent 40px, ${c1}22 40px, ${c1}22 42px, transparent 42px, transparent 80px, ${c2}33 80px, ${c2}33 84px); animation: ${images} 650ms linear forwards; }\n` +
        `@keyframes ${images} { 0% { transform: translateX(-50%); opacity: 0; } 30% { opacity: 1; } 100% { transform: translateX(0%); opacity: 0; } }\n` +
        sortie(`${classe}.sortie`)
      );
    default:
      return (
        `${classe} { ${base} background: radial-gradient(ellipse at 50% 50%, transparent 0%, transparent 35%, ${c1}cc 75%, ${c2}ee 100%); animation: ${images} 600ms cubic-bezier(0.45, 0, 0.55, 1) forwards; }\n` +
        `@keyframes ${images} { 0% { opacity: 0; } 45% { opacity: 1; } 55% { opacity: 1; } 100% { opacity: 0; } }\n` +
        sortie(`${classe}.sortie`)
      );
  }
}
