// How a goal's value and target are written, the same on the dashboard, in its card and on stream.

export function formaterValeurObjectif(valeur: unknown, type: string | undefined, unite: string | undefined = ''): string {
  const n = Number(valeur);
  const nombre = Number.isFinite(n) ? n : 0;
  if (type === 'bits') return nombre.toLocaleString('fr-FR');
  if (type === 'donation' || type === 'charity') return `${Math.round(nombre * 100) / 100} ${unite || '€'}`;
  return String(nombre);
}
