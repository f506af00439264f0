-- Demo data of the course database: two subjects of the teacher, their meetings and tasks, and
-- the two demo students enrolled. Run as the owner of the course schema after schema.sql.

insert into studenci values ('JKOWALSKI', 'Jan', 'Kowalski', '123456');
insert into studenci values ('ANOWAK', 'Anna', 'Nowak', '123457');

insert into przedmioty (pr_id, pr_nazwa, pr_symbol, pr_rok, pr_semestr)
  values (1, 'Bazy danych', 'BD', 2026, 'zimowy');
insert into przedmioty (pr_id, pr_nazwa, pr_symbol, pr_rok, pr_semestr)
  values (2, 'Programowanie obiektowe', 'PO', 2026, 'zimowy');
insert into przedmioty (pr_id, pr_nazwa, pr_symbol, pr_rok, pr_semestr)
  values (3, 'Systemy operacyjne', 'SO', 2025, 'letni');

-- Jan takes every subject, Anna only the databases.
insert into zapisy values ('JKOWALSKI', 1);
insert into zapisy values ('JKOWALSKI', 2);
insert into zapisy values ('JKOWALSKI', 3);
insert into zapisy values ('ANOWAK', 1);

insert into zajecia values (1, 1, to_date('2026-10-05', 'yyyy-mm-dd'), 815, 945);
insert into zajecia values (2, 1, to_date('2026-10-12', 'yyyy-mm-dd'), 815, 945);
insert into zajecia values (3, 1, to_date('2026-10-19', 'yyyy-mm-dd'), 1015, 1145);
insert into zajecia values (4, 2, to_date('2026-10-07', 'yyyy-mm-dd'), 1215, 1345);
insert into zajecia values (5, 2, to_date('2026-10-14', 'yyyy-mm-dd'), 1215, 1345);
insert into zajecia values (6, 3, to_date('2025-03-03', 'yyyy-mm-dd'), 1400, 1530);

insert into zadania values (1, 1, 'Projekt schematu bazy danych',
  '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red192\green0\blue0;}'
  || '\f0\fs22{\b Zadanie 1.} Zaprojektuj schemat bazy danych biblioteki.\par '
  || 'Uwzgl\''eadnij:\par{\pntext\f0 1.\tab}czytelnik\''f3w i ich wypo\''bfyczenia,\par'
  || '{\pntext\f0 2.\tab}ksi\''b9\''bfki i egzemplarze.\par'
  || '{\cf1 Termin: dwa tygodnie.}\par}');
insert into zadania values (2, 1, 'Zapytania z grupowaniem',
  '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs22{\b Zadanie 2.} '
  || 'Napisz zapytania z klauzulami {\i GROUP BY} i {\i HAVING} dla schematu z zadania 1.\par}');
insert into zadania values (3, 1, 'Wyzwalacze',
  '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs22{\b Zadanie 3.} '
  || 'Dodaj wyzwalacz pilnuj\''b9cy limitu wypo\''bfycze\''f1.\par}');
insert into zadania values (4, 2, 'Hierarchia klas figur',
  '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs22{\b Zadanie 1.} '
  || 'Zaprojektuj hierarchi\''ea klas figur p\''b3askich z metod\''b9 {\i pole()}.\par}');
insert into zadania values (5, 3, 'Procesy i sygnały',
  '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs22{\b Zadanie 1.} '
  || 'Napisz program obs\''b3uguj\''b9cy sygna\''b3 {\i SIGINT}.\par}');

insert into zadania_zajec values (1, 1);
insert into zadania_zajec values (1, 2);
insert into zadania_zajec values (2, 2);
insert into zadania_zajec values (3, 3);
insert into zadania_zajec values (4, 4);
insert into zadania_zajec values (4, 5);
insert into zadania_zajec values (5, 6);

grant zeduredurar_oduz to jkowalski;
grant zeduredurar_oduz to anowak;

commit;
