const LEVELS = [1, 2, 3, 4] as const;

/** Four boxes: box n is lit when the level is above 1 and at least n; pressing it sets level n. */
export function SoundLevelBoxes({ level, onLevel }: { level: number; onLevel: (level: number) => void }) {
  return (
    <span className="os-sound-boxes">
      {LEVELS.map((n) => (
        <button
          key={n}
          type="button"
          className={`os-sound-box${level > 1 && level >= n ? " os-sound-box--lit" : ""}`}
          aria-label={n === 1 ? "Sound off" : `Sound level ${n - 1}`}
          onClick={() => onLevel(n)}
        />
      ))}
    </span>
  );
}
